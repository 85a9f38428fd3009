/*
 * Keeps the line configuration of a serial port and, while it is open, the device it applies to. A
 * changed setting is stored and the whole control block is sent to an open device; without one it
 * waits for the next Open, which makes a device from a Recipe and attaches it. Calls on the device
 * work on a shared copy of the pointer taken under the mutex, so Close may drop the member
 * meanwhile. The mutex guards only that pointer, not the configuration fields.
 */
#include "platform/SerialPort.h"

namespace platform {

TComPort::TComPort(DeviceFactory factory) : factory_(std::move(factory)) {}

TComPort::~TComPort() {
    Close();
}

// Stores first, because Reapply builds the control block from the fields. An equal value costs no
// device call. If the device refuses, the exception leaves the new value stored.
template <typename T> void TComPort::Change(T& field, T value) {
    if (field == value) {
        return;
    }
    field = value;
    Reapply();
}

void TComPort::SetBaudRate(TBaudRate rate) {
    Change(line_.BaudRate, rate);
}
void TComPort::SetCustomBaudRate(uint32_t rate) {
    Change(line_.CustomBaudRate, rate);
}
void TComPort::SetParity(TParity parity) {
    Change(line_.Parity, parity);
}
void TComPort::SetDataBits(uint8_t bits) {
    Change(line_.DataBits, bits);
}
void TComPort::SetStopBits(TStopBits bits) {
    Change(line_.StopBits, bits);
}
// Fields that go through Change reach an open device one at a time: a new parity and new data bits
// make two SetState calls. A refusal throws and leaves the fields after it unset.
void TComPort::SetLineSettings(const LineSettings& line) {
    SetDeviceName(line.DeviceName);
    SetCustomBaudRate(line.CustomBaudRate);
    SetBaudRate(line.BaudRate);
    SetParity(line.Parity);
    SetDataBits(line.DataBits);
    SetStopBits(line.StopBits);
    SetTimeouts(line.Timeouts);
}

void TComPort::SetDsrSensitivity(bool on) {
    Change(dsrSensitivity_, on);
}
void TComPort::SetOutDsrFlow(bool on) {
    Change(outDsrFlow_, on);
}
void TComPort::SetOutCtsFlow(bool on) {
    Change(outCtsFlow_, on);
}
void TComPort::SetXonXoffIn(bool on) {
    Change(xonXoffIn_, on);
}
void TComPort::SetXonXoffOut(bool on) {
    Change(xonXoffOut_, on);
}
void TComPort::SetTxContinueOnXoff(bool on) {
    Change(txContinueOnXoff_, on);
}
void TComPort::SetDtrControl(TDTRFlowControl control) {
    Change(dtrControl_, control);
}
void TComPort::SetRtsControl(TRTSFlowControl control) {
    Change(rtsControl_, control);
}
void TComPort::SetXonChar(uint8_t c) {
    Change(xonChar_, c);
}
void TComPort::SetXoffChar(uint8_t c) {
    Change(xoffChar_, c);
}

// Only stored: the device gets its queue sizes when DeviceRecipe::Make creates it. The input size
// also feeds the flow limits in BuildDcb.
void TComPort::SetQueueSizes(uint32_t input, uint32_t output) {
    inputQueueSize_ = input;
    outputQueueSize_ = output;
}

// Names a kind only when all four values match its pattern exactly. RTS handshake without CTS
// flow, or XON/XOFF in one direction only, is Custom.
TFlowControlKind FlowControlKindOf(TRTSFlowControl rtsControl, bool outCtsFlow, bool xonXoffIn,
                                   bool xonXoffOut) {
    if (rtsControl == TRTSFlowControl::Handshake && outCtsFlow && !xonXoffIn && !xonXoffOut) {
        return TFlowControlKind::Hardware;
    }
    if (rtsControl == TRTSFlowControl::Disable && !outCtsFlow && xonXoffIn && xonXoffOut) {
        return TFlowControlKind::Software;
    }
    if (rtsControl == TRTSFlowControl::Disable && !outCtsFlow && !xonXoffIn && !xonXoffOut) {
        return TFlowControlKind::None;
    }
    return TFlowControlKind::Custom;
}

TFlowControlKind TComPort::FlowControlKind() const {
    return FlowControlKindOf(rtsControl_, outCtsFlow_, xonXoffIn_, xonXoffOut_);
}

DeviceControlBlock TComPort::BuildDcb() const {
    DeviceControlBlock dcb;
    dcb.BaudRate = BaudRateValue();
    dcb.fParity = line_.Parity != TParity::None;
    dcb.fOutxCtsFlow = outCtsFlow_;
    dcb.fOutxDsrFlow = outDsrFlow_;
    dcb.fDtrControl = dtrControl_;
    dcb.fDsrSensitivity = dsrSensitivity_;
    dcb.fTXContinueOnXoff = txContinueOnXoff_;
    dcb.fOutX = xonXoffOut_;
    dcb.fInX = xonXoffIn_;
    dcb.fRtsControl = rtsControl_;
    // Both limits are a quarter of the input queue: a queue of 4096 bytes gives 1024.
    dcb.XonLim = static_cast<uint16_t>(inputQueueSize_ / 4);
    dcb.XoffLim = static_cast<uint16_t>(inputQueueSize_ / 4);
    dcb.ByteSize = line_.DataBits;
    dcb.Parity = static_cast<uint8_t>(line_.Parity);
    dcb.StopBits = static_cast<uint8_t>(line_.StopBits);
    dcb.XonChar = xonChar_;
    dcb.XoffChar = xoffChar_;
    return dcb;
}

// The returned copy keeps the device alive for the caller even if Close runs on another thread
// right after.
std::shared_ptr<SerialDevice> TComPort::Device() const {
    std::lock_guard lock(deviceMutex_);
    return device_;
}

std::shared_ptr<SerialDevice> TComPort::OpenDevice() const {
    auto device = Device();
    if (!device) {
        throw SerialError("The port is not open.");
    }
    return device;
}

// Without a device this does nothing; the stored values are used when one is opened.
void TComPort::Reapply() {
    auto device = Device();
    if (device && !device->SetState(BuildDcb())) {
        throw SerialError("The device refused the line settings.");
    }
}

// Works from the recipe alone and touches no port object, so the configuration can change while it
// runs. If the settings are refused, the exception releases the new device.
std::shared_ptr<SerialDevice> DeviceRecipe::Make() const {
    std::shared_ptr<SerialDevice> device = Factory(Name);
    device->SetQueueSizes(InputQueueSize, OutputQueueSize);
    if (!device->SetState(Dcb)) {
        throw SerialError("Unable to open com port: the device refused the line settings.");
    }
    device->SetTimeouts(Timeouts);
    return device;
}

DeviceRecipe TComPort::Recipe() const {
    return {factory_,         line_.DeviceName, inputQueueSize_,
            outputQueueSize_, BuildDcb(),       line_.Timeouts};
}

void TComPort::Open() {
    if (Connected()) {
        return;
    }
    const DeviceRecipe recipe = Recipe();
    Attach(recipe.Make(), recipe);
}

// Takes over a device made from the recipe and brings it up to the present configuration before
// anyone can reach it. If the port is already connected, the device passed in is not used.
void TComPort::Attach(std::shared_ptr<SerialDevice> device, const DeviceRecipe& recipe) {
    if (Connected()) {
        return;
    }
    // A settings dialog may have changed the configuration while the device was being made.
    const DeviceControlBlock dcb = BuildDcb();
    // If the recipe had 8 data bits and the setting is now 7, the blocks differ and the device is
    // set again; equal blocks skip the call.
    if (dcb != recipe.Dcb && !device->SetState(dcb)) {
        throw SerialError("Unable to open com port: the device refused the line settings.");
    }
    if (line_.Timeouts != recipe.Timeouts) {
        device->SetTimeouts(line_.Timeouts);
    }
    // The name may have changed meanwhile too, but this device was opened under the recipe's name,
    // so that one is kept.
    line_.DeviceName = recipe.Name;
    {
        std::lock_guard lock(deviceMutex_);
        device_ = std::move(device);
    }
    // Set after the pointer is stored, so whoever sees the flag finds a device.
    connected_.store(true);
}

// May be called repeatedly, as the destructor does after an earlier Close: the second call finds
// no device to abort.
void TComPort::Close() {
    std::shared_ptr<SerialDevice> device;
    {
        std::lock_guard lock(deviceMutex_);
        device.swap(device_);
    }
    connected_.store(false);
    if (device) {
        // Runs outside the lock, so Device() is not held up by it. Threads still inside a device
        // call own copies, and the last copy frees the device.
        device->Abort();
    }
}

bool TComPort::Lost() const {
    auto device = Device();
    return device && device->Lost();
}

bool TComPort::GetCommState(DeviceControlBlock& dcb) {
    auto device = Device();
    return device && device->GetState(dcb);
}

// Goes to the device alone and leaves the stored configuration as it is, so the next setting that
// changes sends BuildDcb's values over it.
bool TComPort::SetCommState(const DeviceControlBlock& dcb) {
    auto device = Device();
    return device && device->SetState(dcb);
}

bool TComPort::GetCommTimeouts(CommTimeouts& timeouts) {
    auto device = Device();
    return device && device->GetTimeouts(timeouts);
}

// What was asked for is this component's configuration: the device's own copy may have been
// overwritten with what the driver made of it (ResyncPort writes back what it reads).
bool TComPort::ReadDriverState(DriverState& state) {
    auto device = Device();
    if (!device || !device->ReadDriverState(state)) {
        return false;
    }
    state.Requested = BuildDcb();
    return true;
}

bool TComPort::SetCommTimeouts(const CommTimeouts& timeouts) {
    auto device = Device();
    return device && device->SetTimeouts(timeouts);
}

bool TComPort::BytesWaiting(uint32_t& count) {
    auto device = Device();
    return device && device->BytesWaiting(count);
}

// With no device it still waits on the wake event for the same time, so a loop around it does not
// spin while the port is closed.
WaitEnd TComPort::WaitForInput(WakeEvent& wake, uint32_t timeoutMs) {
    auto device = Device();
    return device ? device->WaitForInput(wake, timeoutMs) : wake.Wait(timeoutMs);
}

ModemReport TComPort::ModemStatus(uint32_t& status) {
    auto device = Device();
    return device ? device->ModemStatus(status) : ModemReport::Failed;
}

bool TComPort::ClearBuffers(bool input, bool output) {
    auto device = Device();
    return device && device->Purge(input, output);
}

// Unlike the calls that return false, Read and Write throw when the port is closed. The temporary
// pointer lives until the call returns, which keeps the device alive throughout.
size_t TComPort::Read(uint8_t* buffer, size_t count) {
    return OpenDevice()->Read(buffer, count);
}

size_t TComPort::Write(const uint8_t* bytes, size_t count) {
    return OpenDevice()->Write(bytes, count);
}

} // namespace platform
