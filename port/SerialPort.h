#pragma once
// SerialPort: the serial port component. It holds the configuration (device name, baud rate from
// the 16-entry list or a custom rate, parity, data bits, stop bits, the ten flow-control
// properties, the five time-outs, queue sizes) and the open device.
//
// Threads:
//  - configuration, Open, Close, the state and time-out calls: main thread only;
//  - BytesWaiting, WaitForInput, Read, ModemStatus: the receive thread; Write: the send thread;
//  - Connected, Lost: any thread.
// Close may run while the worker threads are inside a call: the device stays alive until the
// last call on it returns, and a waiting write is ended at once.

#include "port/LineSettings.h"
#include "port/SerialDevice.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace port {

// What opening a device needs, taken from the port's configuration at one moment, so that the
// device can be made on another thread than the port's (a network port's connect takes seconds).
// A value type: any thread.
struct DeviceRecipe {
    DeviceFactory Factory;
    std::string Name; // the device to open
    uint32_t InputQueueSize = 4096;
    uint32_t OutputQueueSize = 4096;
    DeviceControlBlock Dcb;
    CommTimeouts Timeouts;

    // Opens the device and gives it the queue sizes, the state and the time-outs. Raises
    // SerialError (see SerialTypes.h for its message).
    std::shared_ptr<SerialDevice> Make() const;
};

// The derived flow-control kind of the four properties RTS control, output CTS flow and
// XON/XOFF in and out.
enum class FlowControlType : uint8_t { Hardware, Software, None, Custom };

// The kind these four properties form.
FlowControlType FlowControlKindOf(RtsMode rtsControl, bool outCtsFlow, bool xonXoffIn,
                                  bool xonXoffOut);

class SerialPort {
public:
    // The list texts, index = BaudRateChoice value: "Custom", "110", ... "256000" (BaudRateItems).
    static const std::array<std::string_view, 16>& BaudRateTexts() { return BaudRateItems; }
    // The list entry for a text; the component takes a text that matches none as 9600.
    static BaudRateChoice BaudRateFromText(std::string_view text) {
        return FindBaudRate(text).value_or(BaudRateChoice::br9600);
    }

    explicit SerialPort(DeviceFactory factory = OpenSystemDevice);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Line settings. A change made while the port is open is applied to the device at once;
    // when the device refuses it, SerialError is raised.
    void SetDeviceName(std::string name) { line_.DeviceName = std::move(name); }
    const std::string& DeviceName() const { return line_.DeviceName; }
    void SetBaudRate(BaudRateChoice rate);
    BaudRateChoice BaudRate() const { return line_.BaudRate; }
    void SetCustomBaudRate(uint32_t rate);
    uint32_t CustomBaudRate() const { return line_.CustomBaudRate; }
    // The rate in baud that the device gets: the list entry's value or the custom rate.
    uint32_t BaudRateValue() const { return line_.BaudRateValue(); }
    void SetParity(ParityMode parity);
    ParityMode Parity() const { return line_.Parity; }
    void SetDataBits(uint8_t bits); // 5 to 8
    uint8_t DataBits() const { return line_.DataBits; }
    void SetStopBits(StopBitCount bits);
    StopBitCount StopBits() const { return line_.StopBits; }
    // All of them at once, in the order an opening sets them: device name, custom rate, list
    // entry, parity, data bits, stop bits, time-outs.
    void SetLineSettings(const LineSettings& line);
    const LineSettings& Line() const { return line_; }

    // The ten flow-control properties.
    void SetDsrSensitivity(bool on);
    bool DsrSensitivity() const { return dsrSensitivity_; }
    void SetOutDsrFlow(bool on);
    bool OutDsrFlow() const { return outDsrFlow_; }
    void SetOutCtsFlow(bool on);
    bool OutCtsFlow() const { return outCtsFlow_; }
    void SetXonXoffIn(bool on);
    bool XonXoffIn() const { return xonXoffIn_; }
    void SetXonXoffOut(bool on);
    bool XonXoffOut() const { return xonXoffOut_; }
    void SetTxContinueOnXoff(bool on);
    bool TxContinueOnXoff() const { return txContinueOnXoff_; }
    void SetDtrControl(DtrMode control);
    DtrMode DtrControl() const { return dtrControl_; }
    void SetRtsControl(RtsMode control);
    RtsMode RtsControl() const { return rtsControl_; }
    void SetXonChar(uint8_t c);
    uint8_t XonChar() const { return xonChar_; }
    void SetXoffChar(uint8_t c);
    uint8_t XoffChar() const { return xoffChar_; }
    FlowControlType FlowControlKind() const;

    // The time-outs the device gets at open (a change while open is applied with SetCommTimeouts).
    void SetTimeouts(const CommTimeouts& timeouts) { line_.Timeouts = timeouts; }
    const CommTimeouts& Timeouts() const { return line_.Timeouts; }
    void SetQueueSizes(uint32_t input, uint32_t output);
    uint32_t InputQueueSize() const { return inputQueueSize_; }
    uint32_t OutputQueueSize() const { return outputQueueSize_; }

    // The device state these settings give.
    DeviceControlBlock BuildDcb() const;

    // Opens the named device with these settings. Does nothing when already open. Raises
    // SerialError on failure (see SerialTypes.h for its message).
    void Open();
    // Opening in two steps: the recipe of the present settings, made into a device anywhere
    // (DeviceRecipe::Make), then attached here. Attach takes the recipe's name as the device
    // name (a device that came back under a new node) and gives the device the settings changed
    // since the recipe was taken; SerialError when it refuses them. Nothing when already open.
    DeviceRecipe Recipe() const;
    void Attach(std::shared_ptr<SerialDevice> device, const DeviceRecipe& recipe);
    // Closes the device; does nothing when closed.
    void Close();
    bool Connected() const { return connected_.load(); }
    // True when the open device has gone away (unplugged, hung up). Close still works.
    bool Lost() const;

    // Device calls, as on the device handle: false when closed or failing.
    bool GetCommState(DeviceControlBlock& dcb);
    bool SetCommState(const DeviceControlBlock& dcb);
    bool GetCommTimeouts(CommTimeouts& timeouts);
    // The state and time-outs as the system holds them, for the driver report.
    bool ReadDriverState(DriverState& state);
    bool SetCommTimeouts(const CommTimeouts& timeouts);
    bool BytesWaiting(uint32_t& count);
    // The device's WaitForInput; with the port closed, a wait for the flag of wake alone.
    WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs);
    // The device's ModemStatus; Failed when the port is closed.
    ModemReport ModemStatus(uint32_t& status);
    bool ClearBuffers(bool input, bool output);

    // Raise SerialError when the port is closed or the call fails.
    size_t Read(uint8_t* buffer, size_t count);
    size_t Write(const uint8_t* bytes, size_t count);

    // The open device itself, for a part that reads and writes it in the engine's threads'
    // place (the CLI's pass-through); null when the port is closed.
    std::shared_ptr<SerialDevice> Device() const;

private:
    std::shared_ptr<SerialDevice> OpenDevice() const;
    // Applies a property change to the open device; before: the state built before it.
    void Reapply(const DeviceControlBlock& before);
    template <typename T> void Change(T& field, T value);

    DeviceFactory factory_;
    LineSettings line_;
    bool dsrSensitivity_ = false;
    bool outDsrFlow_ = false;
    bool outCtsFlow_ = false;
    bool xonXoffIn_ = false;
    bool xonXoffOut_ = false;
    bool txContinueOnXoff_ = false;
    DtrMode dtrControl_ = DtrMode::Enable;
    RtsMode rtsControl_ = RtsMode::Enable;
    uint8_t xonChar_ = 17;
    uint8_t xoffChar_ = 19;
    uint32_t inputQueueSize_ = 4096;
    uint32_t outputQueueSize_ = 4096;

    mutable std::mutex deviceMutex_; // guards device_ (the pointer, not the calls)
    std::shared_ptr<SerialDevice> device_;
    std::atomic<bool> connected_{false};
};

} // namespace port
