#pragma once
// Plain values exchanged with a serial device: the device state (laid out like the Win32 DCB, so
// the driver report can show the same numbers on every system), the five time-outs, modem-status
// bits and the device error. Value types; no thread rules of their own.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace port {

enum class ParityMode : uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
enum class StopBitCount : uint8_t { One = 0, OneAndHalf = 1, Two = 2 };
enum class DtrMode : uint8_t { Disable = 0, Enable = 1, Handshake = 2 };
enum class RtsMode : uint8_t { Disable = 0, Enable = 1, Handshake = 2, Toggle = 3 };

// Modem-status bits as the Win32 GetCommModemStatus reports them.
inline constexpr uint32_t MS_CTS_ON = 0x10;
inline constexpr uint32_t MS_DSR_ON = 0x20;
inline constexpr uint32_t MS_RING_ON = 0x40;
inline constexpr uint32_t MS_RLSD_ON = 0x80;

struct DeviceControlBlock {
    uint32_t DCBlength = 28;
    uint32_t BaudRate = 9600;
    bool fBinary = true;
    bool fParity = false;
    bool fOutxCtsFlow = false;
    bool fOutxDsrFlow = false;
    DtrMode fDtrControl = DtrMode::Enable;
    bool fDsrSensitivity = false;
    bool fTXContinueOnXoff = false;
    bool fOutX = false;
    bool fInX = false;
    bool fErrorChar = false;
    bool fNull = false;
    RtsMode fRtsControl = RtsMode::Enable;
    bool fAbortOnError = false;
    uint16_t wReserved = 0;
    uint16_t XonLim = 1024;
    uint16_t XoffLim = 1024;
    uint8_t ByteSize = 8;
    uint8_t Parity = 0;   // ParityMode value
    uint8_t StopBits = 0; // StopBitCount value
    uint8_t XonChar = 17;
    uint8_t XoffChar = 19;
    uint8_t ErrorChar = 0;
    uint8_t EofChar = 0;
    uint8_t EvtChar = 0;
    uint16_t wReserved1 = 0;

    // The flag bits packed into one 32-bit word, bit for bit as in the Win32 structure.
    uint32_t Flags() const;

    bool operator==(const DeviceControlBlock&) const = default;
};

struct CommTimeouts {
    uint32_t ReadIntervalTimeout = 20;
    uint32_t ReadTotalTimeoutMultiplier = 0;
    uint32_t ReadTotalTimeoutConstant = 0;
    uint32_t WriteTotalTimeoutMultiplier = 100;
    uint32_t WriteTotalTimeoutConstant = 1000;

    bool operator==(const CommTimeouts&) const = default;
};

// The members of the device state a driver report lists, in its order.
enum class DcbMember : uint8_t {
    DCBlength,
    BaudRate,
    Flags,
    wReserved,
    XonLim,
    XoffLim,
    ByteSize,
    Parity,
    StopBits,
    XonChar,
    XoffChar,
    ErrorChar,
    EofChar,
    EvtChar,
    wReserved1,
    Count
};

// The device state and time-outs as the system holds them at the moment they are read, for the
// driver report. A system may have no place for some of them (Linux has none for the time-outs,
// the XON/XOFF limits, DSR sensitivity ...): those are the device's own copies of what was set
// last, and the report marks them so.
struct DriverState {
    DeviceControlBlock Dcb;
    CommTimeouts Timeouts;
    // What the program asked for, to compare with what the system took.
    DeviceControlBlock Requested;
    // The members the system itself reported, one bit per DcbMember. Flags counts as reported
    // only when every one of its bits is.
    uint32_t MembersFromSystem = 0;
    // The bits of Dcb.Flags() the system reported.
    uint32_t FlagBitsFromSystem = 0;
    bool TimeoutsFromSystem = false;

    bool FromSystem(DcbMember member) const {
        return (MembersFromSystem >> static_cast<unsigned>(member)) & 1u;
    }
};

// What went wrong, for those who act on the kind of a failure rather than on its words (the
// connection words an opening that failed because the device is in use or missing alike on
// every system). Every device reports the same kinds.
enum class FailureKind : uint8_t {
    Other,         // the message says what
    InUse,         // someone else holds the device
    Missing,       // there is no such device
    NoPermission,  // this user may not open it
    NotSerialPort, // the path leads to something that is no serial port
    BadAddress,    // a network port's name is not a valid address
    UnknownHost,   // no address is known for the host name
    LookupFailed,  // the host name could not be looked up
    Refused,       // nothing accepts connections at the address
    Unreachable,   // no route leads to the host
    TimedOut,      // the connection or the server's answer did not come in time
    ServerClosed,  // the server ended the connection while the port opened
    NotOffered,    // the server does not offer serial port control
    Gone,          // the device went away while the port was open
};

// Raised by the serial port component and its devices: the kind, the message, and a line for
// the user that travels beside the message (who holds a device in use, for example).
class SerialError : public std::runtime_error {
public:
    explicit SerialError(const std::string& message, std::string detail = {})
        : SerialError(FailureKind::Other, message, std::move(detail)) {}
    SerialError(FailureKind kind, const std::string& message, std::string detail = {})
        : std::runtime_error(message), kind_(kind), detail_(std::move(detail)) {}
    FailureKind Kind() const { return kind_; }
    const std::string& Detail() const { return detail_; }

private:
    FailureKind kind_;
    std::string detail_;
};

// The open failures every system reports alike.
inline constexpr const char* InUseMessage = "Unable to open com port: the device is in use.";
inline constexpr const char* NoSuchDeviceMessage = "Unable to open com port: no such device.";
inline constexpr const char* NotSerialMessage =
    "Unable to open com port: the path is not a serial port.";
// A device that went away while the port was open.
inline constexpr const char* GoneMessage = "The device has gone away.";

} // namespace port
