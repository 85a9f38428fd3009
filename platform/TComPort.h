#pragma once
// TComPort: the serial port component. It holds the configuration (device name, baud rate from
// the 16-entry list or a custom rate, parity, data bits, stop bits, the ten flow-control
// properties, the five time-outs, queue sizes) and the open device.
//
// Threads:
//  - configuration, Open, Close, the state and time-out calls: main thread only;
//  - BytesWaiting, Read, ModemStatus: the receive thread; Write: the send thread;
//  - Connected, Lost: any thread.
// Close may run while the worker threads are inside a call: the device stays alive until the
// last call on it returns, and a waiting write is ended at once.

#include "platform/SerialDevice.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

enum class TBaudRate : uint8_t {
    Custom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};

// The derived flow-control kind of the four properties RTS control, output CTS flow and
// XON/XOFF in and out.
enum class TFlowControlKind : uint8_t { Hardware, Software, None, Custom };

class TComPort {
public:
    // The list texts, index = TBaudRate value: "Custom", "110", ... "256000".
    static const std::array<std::string_view, 16>& BaudRateTexts();
    // The list entry for a text; a text that matches none gives br9600.
    static TBaudRate BaudRateFromText(std::string_view text);

    explicit TComPort(DeviceFactory factory = OpenSystemDevice);
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Line settings. A change made while the port is open is applied to the device at once;
    // when the device refuses it, SerialError is raised.
    void SetDeviceName(std::string name) { deviceName_ = std::move(name); }
    const std::string& DeviceName() const { return deviceName_; }
    void SetBaudRate(TBaudRate rate);
    TBaudRate BaudRate() const { return baudRate_; }
    void SetCustomBaudRate(uint32_t rate);
    uint32_t CustomBaudRate() const { return customBaudRate_; }
    // The rate in baud that the device gets: the list entry's value or the custom rate.
    uint32_t BaudRateValue() const;
    void SetParity(TParity parity);
    TParity Parity() const { return parity_; }
    void SetDataBits(uint8_t bits); // 5 to 8
    uint8_t DataBits() const { return dataBits_; }
    void SetStopBits(TStopBits bits);
    TStopBits StopBits() const { return stopBits_; }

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
    void SetDtrControl(TDTRFlowControl control);
    TDTRFlowControl DtrControl() const { return dtrControl_; }
    void SetRtsControl(TRTSFlowControl control);
    TRTSFlowControl RtsControl() const { return rtsControl_; }
    void SetXonChar(uint8_t c);
    uint8_t XonChar() const { return xonChar_; }
    void SetXoffChar(uint8_t c);
    uint8_t XoffChar() const { return xoffChar_; }
    TFlowControlKind FlowControlKind() const;

    // The time-outs the device gets at open (a change while open is applied with SetCommTimeouts).
    void SetTimeouts(const CommTimeouts& timeouts) { timeouts_ = timeouts; }
    const CommTimeouts& Timeouts() const { return timeouts_; }
    void SetQueueSizes(uint32_t input, uint32_t output);
    uint32_t InputQueueSize() const { return inputQueueSize_; }
    uint32_t OutputQueueSize() const { return outputQueueSize_; }

    // The device state these settings give.
    DeviceControlBlock BuildDcb() const;

    // Opens the named device with these settings. Does nothing when already open. Raises
    // SerialError on failure (see SerialTypes.h for its message).
    void Open();
    // Closes the device; does nothing when closed.
    void Close();
    bool Connected() const { return connected_.load(); }
    // True when the open device has gone away (unplugged, hung up). Close still works.
    bool Lost() const;

    // Device calls, as on the device handle: false when closed or failing.
    bool GetCommState(DeviceControlBlock& dcb);
    bool SetCommState(const DeviceControlBlock& dcb);
    bool GetCommTimeouts(CommTimeouts& timeouts);
    bool SetCommTimeouts(const CommTimeouts& timeouts);
    bool BytesWaiting(uint32_t& count);
    bool ModemStatus(uint32_t& status);
    bool ClearBuffers(bool input, bool output);

    // Raise SerialError when the port is closed or the call fails.
    size_t Read(uint8_t* buffer, size_t count);
    size_t Write(const uint8_t* bytes, size_t count);

private:
    std::shared_ptr<SerialDevice> Device() const;
    std::shared_ptr<SerialDevice> OpenDevice() const;
    // Re-applies the state to the open device after a property change.
    void Reapply();
    template <typename T> void Change(T& field, T value);

    DeviceFactory factory_;
    std::string deviceName_ = "Com1";
    TBaudRate baudRate_ = TBaudRate::br9600;
    uint32_t customBaudRate_ = 9600;
    TParity parity_ = TParity::None;
    uint8_t dataBits_ = 8;
    TStopBits stopBits_ = TStopBits::One;
    bool dsrSensitivity_ = false;
    bool outDsrFlow_ = false;
    bool outCtsFlow_ = false;
    bool xonXoffIn_ = false;
    bool xonXoffOut_ = false;
    bool txContinueOnXoff_ = false;
    TDTRFlowControl dtrControl_ = TDTRFlowControl::Enable;
    TRTSFlowControl rtsControl_ = TRTSFlowControl::Enable;
    uint8_t xonChar_ = 17;
    uint8_t xoffChar_ = 19;
    CommTimeouts timeouts_;
    uint32_t inputQueueSize_ = 4096;
    uint32_t outputQueueSize_ = 4096;

    mutable std::mutex deviceMutex_; // guards device_ (the pointer, not the calls)
    std::shared_ptr<SerialDevice> device_;
    std::atomic<bool> connected_{false};
};

} // namespace platform
