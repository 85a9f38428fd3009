#pragma once
// An open serial device: what the port component needs of the system once the device is open.
// Implementations: port/posix (termios), LoopbackDevice, port/net (TCP and RFC 2217
// port servers), and the fakes of the tests.
//
// Threads: one device is used by three threads at once: the main thread (state, time-outs,
// purge), the receive thread (BytesWaiting, WaitForInput, Read, ModemStatus) and the send thread
// (Write). Every implementation must allow that.

#include "port/SerialTypes.h"
#include "port/WakeEvent.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace port {

// What a device can tell of its modem lines (ModemStatus).
enum class ModemReport : uint8_t {
    Lines,       // the status holds the lines as they are
    NotReported, // the device has no lines it can report (a pseudo-terminal, a raw TCP port)
    Failed,      // reading them failed this time; they may be readable again later
};

class SerialDevice {
public:
    virtual ~SerialDevice() = default;

    // The Win32-handle style calls: false on failure, never an exception.
    virtual bool SetState(const DeviceControlBlock& dcb) = 0;
    virtual bool GetState(DeviceControlBlock& dcb) = 0;
    virtual bool SetTimeouts(const CommTimeouts& timeouts) = 0;
    virtual bool GetTimeouts(CommTimeouts& timeouts) = 0;
    // The state and time-outs for the driver report, marked by what the system itself holds.
    // By default none of it: GetState and GetTimeouts, as the device keeps them.
    virtual bool ReadDriverState(DriverState& state) {
        state = DriverState{};
        if (!GetState(state.Dcb) || !GetTimeouts(state.Timeouts)) {
            return false;
        }
        state.Requested = state.Dcb;
        return true;
    }
    virtual bool SetQueueSizes(uint32_t input, uint32_t output) = 0;
    // Bytes waiting in the driver's input queue (cbInQue).
    virtual bool BytesWaiting(uint32_t& count) = 0;
    // MS_CTS_ON, MS_DSR_ON, MS_RING_ON, MS_RLSD_ON; status is set only with ModemReport::Lines.
    virtual ModemReport ModemStatus(uint32_t& status) = 0;
    virtual bool Purge(bool input, bool output) = 0;

    // Waits until input waits or the device hung up (Ready), the flag of wake is raised (Woken),
    // or timeoutMs passed (TimedOut; WakeEvent::Forever: no limit). Receive thread.
    virtual WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs) = 0;
    // Reads what has arrived, at most count bytes, without waiting; 0 when nothing waits, also
    // right after BytesWaiting reported bytes (another reader of the device may have taken
    // them). Raises SerialError on failure; a device that has gone away also reports Lost.
    virtual size_t Read(uint8_t* buffer, size_t count) = 0;
    // Writes the bytes, waiting at most the write time-outs (multiplier x count + constant ms;
    // both 0: no limit). Returns the number written; fewer than count when the time-out ended
    // the write. Raises SerialError on failure.
    virtual size_t Write(const uint8_t* bytes, size_t count) = 0;
    // Ends a waiting Write at once (the port is being closed). Any thread.
    virtual void Abort() = 0;
    // True once the device has gone away (unplugged, hung up). Any thread.
    virtual bool Lost() const = 0;
};

// Opens the device with the given name. Raises SerialError (see SerialTypes.h for its message).
using DeviceFactory = std::function<std::unique_ptr<SerialDevice>(const std::string& name)>;

// "LOOPBACK" gives the built-in loopback plug; "tcp://HOST:PORT" and "rfc2217://HOST:PORT" a
// network port (port/net); any other name is a device path.
std::unique_ptr<SerialDevice> OpenSystemDevice(const std::string& name);

inline constexpr const char* LoopbackDeviceName = "LOOPBACK";

} // namespace port
