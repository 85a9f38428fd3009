/*
 * Keeps the configuration of a serial port and carries it to the device while one is open. Opening
 * runs in two steps: a recipe copied from the configuration makes the device, then Attach brings
 * it up to date and publishes it. Setters go through Change and Reapply, which send an open device
 * just the differences. The calls on the device work on their own shared pointer, taken under
 * deviceMutex_, so Close can drop the port's pointer while another thread is still inside a call.
 */
#include "port/SerialPort.h"

namespace port {

SerialPort::SerialPort(DeviceFactory factory) : factory_(std::move(factory)) {}

SerialPort::~SerialPort() {
    Close();
}

namespace {

// Copies into `onto` the members that differ between `before` and `after`.
template <typename... T>
void CopyChanged(const DeviceControlBlock& before, const DeviceControlBlock& after,
                 DeviceControlBlock& onto, T DeviceControlBlock::*... members) {
    ((after.*members != before.*members ? void(onto.*members = after.*members) : void()), ...);
}

} // namespace

template <typename T> void SerialPort::Change(T& field, T value) {
    if (field == value) {
        return;
    }
    // The control block has to be built before the assignment, since Reapply finds what changed by
    // comparing it with one built afterwards. If the device refuses, SerialError leaves here with
    // the field already at its new value.
    const DeviceControlBlock before = BuildDcb();
    field = value;
    Reapply(before);
}

void SerialPort::SetBaudRate(BaudRateChoice rate) {
    Change(line_.BaudRate, rate);
}
void SerialPort::SetCustomBaudRate(uint32_t rate) {
    Change(line_.CustomBaudRate, rate);
}
void SerialPort::SetParity(ParityMode parity) {
    Change(line_.Parity, parity);
}
void SerialPort::SetDataBits(uint8_t bits) {
    Change(line_.DataBits, bits);
}
void SerialPort::SetStopBits(StopBitCount bits) {
    Change(line_.StopBits, bits);
}
void SerialPort::SetLineSettings(const LineSettings& line) {
    SetDeviceName(line.DeviceName);
    // The custom rate goes before the list choice, so that a switch to Custom on an open port
    // takes up the new rate at once and not the previous custom one first.
    SetCustomBaudRate(line.CustomBaudRate);
    SetBaudRate(line.BaudRate);
    SetParity(line.Parity);
    SetDataBits(line.DataBits);
    SetStopBits(line.StopBits);
    SetTimeouts(line.Timeouts);
}

void SerialPort::SetDsrSensitivity(bool on) {
    Change(dsrSensitivity_, on);
}
void SerialPort::SetOutDsrFlow(bool on) {
    Change(outDsrFlow_, on);
}
void SerialPort::SetOutCtsFlow(bool on) {
    Change(outCtsFlow_, on);
}
void SerialPort::SetXonXoffIn(bool on) {
    Change(xonXoffIn_, on);
}
void SerialPort::SetXonXoffOut(bool on) {
    Change(xonXoffOut_, on);
}
void SerialPort::SetTxContinueOnXoff(bool on) {
    Change(txContinueOnXoff_, on);
}
void SerialPort::SetDtrControl(DtrMode control) {
    Change(dtrControl_, control);
}
void SerialPort::SetRtsControl(RtsMode control) {
    Change(rtsControl_, control);
}
void SerialPort::SetXonChar(uint8_t c) {
    Change(xonChar_, c);
}
void SerialPort::SetXoffChar(uint8_t c) {
    Change(xoffChar_, c);
}

// An open device is not told: the sizes reach a device through the next recipe.
void SerialPort::SetQueueSizes(uint32_t input, uint32_t output) {
    inputQueueSize_ = input;
    outputQueueSize_ = output;
}

// A kind is named only when all four settings match it. Handshake with CTS flow is Hardware, but
// adding XON/XOFF input makes it Custom; so does an RTS mode other than Disable with the other
// three off.
FlowControlType FlowControlKindOf(RtsMode rtsControl, bool outCtsFlow, bool xonXoffIn,
                                  bool xonXoffOut) {
    if (rtsControl == RtsMode::Handshake && outCtsFlow && !xonXoffIn && !xonXoffOut) {
        return FlowControlType::Hardware;
    }
    if (rtsControl == RtsMode::Disable && !outCtsFlow && xonXoffIn && xonXoffOut) {
        return FlowControlType::Software;
    }
    if (rtsControl == RtsMode::Disable && !outCtsFlow && !xonXoffIn && !xonXoffOut) {
        return FlowControlType::None;
    }
    return FlowControlType::Custom;
}

FlowControlType SerialPort::FlowControlKind() const {
    return FlowControlKindOf(rtsControl_, outCtsFlow_, xonXoffIn_, xonXoffOut_);
}

DeviceControlBlock SerialPort::BuildDcb() const {
    DeviceControlBlock dcb;
    dcb.BaudRate = BaudRateValue();
    dcb.fParity = line_.Parity != ParityMode::None;
    dcb.fOutxCtsFlow = outCtsFlow_;
    dcb.fOutxDsrFlow = outDsrFlow_;
    dcb.fDtrControl = dtrControl_;
    dcb.fDsrSensitivity = dsrSensitivity_;
    dcb.fTXContinueOnXoff = txContinueOnXoff_;
    dcb.fOutX = xonXoffOut_;
    dcb.fInX = xonXoffIn_;
    dcb.fRtsControl = rtsControl_;
    // Both limits are a quarter of the input queue: a size of 4096 gives 1024 for each.
    dcb.XonLim = static_cast<uint16_t>(inputQueueSize_ / 4);
    dcb.XoffLim = static_cast<uint16_t>(inputQueueSize_ / 4);
    dcb.ByteSize = line_.DataBits;
    dcb.Parity = static_cast<uint8_t>(line_.Parity);
    dcb.StopBits = static_cast<uint8_t>(line_.StopBits);
    dcb.XonChar = xonChar_;
    dcb.XoffChar = xoffChar_;
    return dcb;
}

// The lock covers only the copying of the pointer. Holding it during a device call would make
// Close wait for a blocked Write that only Close's Abort can end early.
std::shared_ptr<SerialDevice> SerialPort::Device() const {
    std::lock_guard lock(deviceMutex_);
    return device_;
}

std::shared_ptr<SerialDevice> SerialPort::OpenDevice() const {
    auto device = Device();
    if (!device) {
        throw SerialError("The port is not open.");
    }
    return device;
}

void SerialPort::Reapply(const DeviceControlBlock& before) {
    auto device = Device();
    if (!device) {
        return;
    }
    // Only what the change touched goes to the device, over the state the device has: what a
    // program set on it through the pass-through (port/posix/PtyBridge.h) stays.
    const DeviceControlBlock after = BuildDcb();
    // Starting from the full configuration gives SetState something complete to send when GetState
    // fails.
    DeviceControlBlock dcb = after;
    if (device->GetState(dcb)) {
        using D = DeviceControlBlock;
        // For example, with 9600 baud configured and 115200 set by a program, a change from 8 to 7
        // data bits differs in ByteSize alone, so the device gets 7 bits and stays at 115200.
        CopyChanged(before, after, dcb, &D::BaudRate, &D::ByteSize, &D::Parity, &D::StopBits,
                    &D::fParity, &D::fOutxCtsFlow, &D::fOutxDsrFlow, &D::fDtrControl,
                    &D::fDsrSensitivity, &D::fTXContinueOnXoff, &D::fOutX, &D::fInX,
                    &D::fRtsControl, &D::XonLim, &D::XoffLim, &D::XonChar, &D::XoffChar);
    }
    if (!device->SetState(dcb)) {
        throw SerialError("The device refused the line settings.");
    }
}

// Works from the recipe's own copies and touches no SerialPort, so the configuration may change
// meanwhile. Only a refused control block fails the opening here; the results of the queue sizes
// and time-outs are ignored. An error from Factory passes through to the caller.
std::shared_ptr<SerialDevice> DeviceRecipe::Make() const {
    std::shared_ptr<SerialDevice> device = Factory(Name);
    device->SetQueueSizes(InputQueueSize, OutputQueueSize);
    if (!device->SetState(Dcb)) {
        throw SerialError("Unable to open com port: the device refused the line settings.");
    }
    device->SetTimeouts(Timeouts);
    return device;
}

DeviceRecipe SerialPort::Recipe() const {
    return {factory_,         line_.DeviceName, inputQueueSize_,
            outputQueueSize_, BuildDcb(),       line_.Timeouts};
}

void SerialPort::Open() {
    if (Connected()) {
        return;
    }
    const DeviceRecipe recipe = Recipe();
    Attach(recipe.Make(), recipe);
}

void SerialPort::Attach(std::shared_ptr<SerialDevice> device, const DeviceRecipe& recipe) {
    // If the port is already open, the device handed in is not taken over, and this reference to
    // it is dropped on return.
    if (Connected()) {
        return;
    }
    // A settings dialog may have changed the configuration while the device was being made.
    const DeviceControlBlock dcb = BuildDcb();
    // A refusal raises the error before device_ is set, so the port stays closed.
    if (dcb != recipe.Dcb && !device->SetState(dcb)) {
        throw SerialError("Unable to open com port: the device refused the line settings.");
    }
    if (line_.Timeouts != recipe.Timeouts) {
        device->SetTimeouts(line_.Timeouts);
    }
    // The name may have been changed since the recipe was taken; the port goes by the name that
    // was really opened.
    line_.DeviceName = recipe.Name;
    {
        std::lock_guard lock(deviceMutex_);
        device_ = std::move(device);
    }
    // Raised after device_ is set, so the flag does not announce a device that is not there yet.
    connected_.store(true);
}

void SerialPort::Close() {
    std::shared_ptr<SerialDevice> device;
    {
        std::lock_guard lock(deviceMutex_);
        // Swapping leaves device_ empty, so a second Close, such as the destructor's, finds
        // nothing to abort. Abort then runs outside the lock and ends a Write waiting in another
        // thread; that thread's own pointer keeps the device alive until its call returns.
        device.swap(device_);
    }
    connected_.store(false);
    if (device) {
        device->Abort();
    }
}

bool SerialPort::Lost() const {
    auto device = Device();
    return device && device->Lost();
}

bool SerialPort::GetCommState(DeviceControlBlock& dcb) {
    auto device = Device();
    return device && device->GetState(dcb);
}

// Goes straight to the device and leaves the configuration fields as they were, so the next Open
// starts again from the configured values.
bool SerialPort::SetCommState(const DeviceControlBlock& dcb) {
    auto device = Device();
    return device && device->SetState(dcb);
}

bool SerialPort::GetCommTimeouts(CommTimeouts& timeouts) {
    auto device = Device();
    return device && device->GetTimeouts(timeouts);
}

// What was asked for is this component's configuration: the device's own copy may have been
// overwritten with what the driver made of it (ResyncPort writes back what it reads).
bool SerialPort::ReadDriverState(DriverState& state) {
    auto device = Device();
    if (!device || !device->ReadDriverState(state)) {
        return false;
    }
    state.Requested = BuildDcb();
    return true;
}

bool SerialPort::SetCommTimeouts(const CommTimeouts& timeouts) {
    auto device = Device();
    return device && device->SetTimeouts(timeouts);
}

bool SerialPort::BytesWaiting(uint32_t& count) {
    auto device = Device();
    return device && device->BytesWaiting(count);
}

WaitEnd SerialPort::WaitForInput(WakeEvent& wake, uint32_t timeoutMs) {
    auto device = Device();
    // With no device the wait still sleeps on wake for up to timeoutMs, so a loop calling this on
    // a closed port does not spin.
    return device ? device->WaitForInput(wake, timeoutMs) : wake.Wait(timeoutMs);
}

ModemReport SerialPort::ModemStatus(uint32_t& status) {
    auto device = Device();
    return device ? device->ModemStatus(status) : ModemReport::Failed;
}

bool SerialPort::ClearBuffers(bool input, bool output) {
    auto device = Device();
    return device && device->Purge(input, output);
}

size_t SerialPort::Read(uint8_t* buffer, size_t count) {
    // A closed port raises SerialError here and in Write, unlike the calls above that return
    // false. The temporary pointer lasts until the device call ends.
    return OpenDevice()->Read(buffer, count);
}

size_t SerialPort::Write(const uint8_t* bytes, size_t count) {
    return OpenDevice()->Write(bytes, count);
}

} // namespace port
