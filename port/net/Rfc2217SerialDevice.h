#pragma once
// Rfc2217SerialDevice: a serial port on a port server, reached by Telnet with the COM-PORT-OPTION
// of RFC 2217 (rfc2217://HOST:PORT). The line settings, flow control, DTR and RTS and purges
// are sent to the server; its notifications of the modem lines (CTS, DSR, RI, RLSD) answer
// ModemStatus, its notifications of the line state are kept; IAC bytes in the data are doubled
// on the way out and made single on the way in.
//
// Servers may leave requests unanswered (one on a pseudo-terminal never acknowledges DTR and
// RTS): the device never waits for the answer to a control request, and for the line settings
// only while the port is being opened, for a short, bounded time. The server's own negotiation
// is answered only where it changes an option's state (or asks for one this side refuses); an
// answer the socket has no room for waits, the latest one per option and side, and goes at a
// later read, so a server that repeats its requests and reads nothing costs no memory and no
// wait.
//
// Threads: as every device (SerialDevice.h, TcpSerialDevice.h).

#include "port/net/NetAddress.h"
#include "port/net/NetConnect.h"
#include "port/net/TcpSerialDevice.h"
#include "port/net/TelnetReader.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace port::net {

// The COM-PORT-OPTION commands (client codes; a server answers with the code + 100).
namespace comport {
inline constexpr uint8_t SetBaudRate = 1;
inline constexpr uint8_t SetDataSize = 2;
inline constexpr uint8_t SetParity = 3;
inline constexpr uint8_t SetStopSize = 4;
inline constexpr uint8_t SetControl = 5;
inline constexpr uint8_t NotifyLineState = 6;
inline constexpr uint8_t NotifyModemState = 7;
inline constexpr uint8_t FlowControlSuspend = 8;
inline constexpr uint8_t FlowControlResume = 9;
inline constexpr uint8_t SetLineStateMask = 10;
inline constexpr uint8_t SetModemStateMask = 11;
inline constexpr uint8_t PurgeData = 12;
inline constexpr uint8_t ServerOffset = 100;

// SET-CONTROL values.
inline constexpr uint8_t FlowNone = 1;
inline constexpr uint8_t FlowXonXoff = 2;
inline constexpr uint8_t FlowHardware = 3;
inline constexpr uint8_t DtrOn = 8;
inline constexpr uint8_t DtrOff = 9;
inline constexpr uint8_t RtsOn = 11;
inline constexpr uint8_t RtsOff = 12;
inline constexpr uint8_t InboundFlowNone = 14;
inline constexpr uint8_t InboundFlowXonXoff = 15;
inline constexpr uint8_t InboundFlowHardware = 16;

// PURGE-DATA values.
inline constexpr uint8_t PurgeReceive = 1;
inline constexpr uint8_t PurgeTransmit = 2;
inline constexpr uint8_t PurgeBoth = 3;

// Line-state bits asked for: break, framing, parity and overrun errors.
inline constexpr uint8_t LineStateMask = 0x1E;
// Modem-state bits asked for: the four lines and their changes. The upper four bits are the
// lines at the positions of MS_CTS_ON ... MS_RLSD_ON.
inline constexpr uint8_t ModemStateMask = 0xFF;

// The IAC SB COM-PORT-OPTION command value IAC SE bytes of one command.
std::string Command(uint8_t command, std::string_view value);
// The commands (code, value) that bring a server from the state `before` (none: nothing sent
// yet) to `dcb`: SET-CONTROL for flow control, DTR and RTS first, then the rate, data size,
// parity and stop bits.
std::vector<std::pair<uint8_t, std::string>>
StateCommands(const std::optional<DeviceControlBlock>& before, const DeviceControlBlock& dcb);
} // namespace comport

class Rfc2217SerialDevice final : public TcpSerialDevice, private TelnetReader::Handler {
public:
    Rfc2217SerialDevice(int fd, NetAddress address, NetTimeouts timeouts);

    // Offers the serial port option (and binary transfer, no go-ahead) and waits for the
    // server's consent; then asks for modem- and line-state notifications. Raises SerialError
    // when the server refuses, does not answer, or closes the connection.
    void Negotiate();

    // Sends what changed since the last state. While the port is being opened, waits a short
    // time for the acknowledgement of the rate, data size, parity and stop bits.
    bool SetState(const DeviceControlBlock& dcb) override;
    // The state set, with what the server reported of the rate, data size, parity and stop bits
    // marked as the system's.
    bool ReadDriverState(DriverState& state) override;
    // The lines the server last notified; NotReported until it has notified them (a server may
    // never do so), Failed once the connection is gone.
    ModemReport ModemStatus(uint32_t& status) override;
    // Drops what has arrived and asks the server to purge its buffers.
    bool Purge(bool input, bool output) override;

    // The line state the server last notified (RFC 2217 bits), 0 before any notification.
    uint8_t LineState() const { return lineState_.load(); }

protected:
    void Decode(const uint8_t* raw, size_t count, std::string& data) override;
    bool Doubled(uint8_t byte) const override { return byte == telnet::IAC; }

private:
    enum class Consent : uint8_t { Waiting, Given, Refused };
    // The options this side performs (WILL) and asks the server to perform (DO).
    struct OptionState {
        bool on = false;
        bool asked = false;
    };

    void Negotiation(uint8_t verb, uint8_t option) override;
    // Owes the server `verb` for the option: it replaces an answer for the same option and
    // side still waiting to go, so the server hears this side's latest state. Input lock held.
    void Answer(uint8_t verb, uint8_t option);
    void AnswerPeerLocked() override;
    void Subnegotiation(uint8_t option, std::string_view body) override;
    // Waits until done() holds, the connection ends or waitMs pass, reading the socket itself.
    template <typename Done> bool Await(uint32_t waitMs, Done done);

    const NetAddress address_;
    const NetTimeouts timeouts_;
    TelnetReader reader_; // input lock
    // Answers to the server's negotiation waiting for room in the socket (input lock): at most
    // one per option and side, by slot (option, + 256 for WILL/WONT), in the order owed.
    std::array<uint8_t, 512> answerVerb_{}; // 0: none waits for the slot
    std::vector<uint16_t> answerOrder_;
    std::array<OptionState, 256> local_{};  // input lock
    std::array<OptionState, 256> remote_{}; // input lock
    Consent comPort_ = Consent::Waiting;    // input lock
    // Answers counted by command, and the values they reported (input lock).
    std::array<uint32_t, 13> answers_{};
    uint32_t reportedRate_ = 0;
    uint8_t reportedDataSize_ = 0;
    uint8_t reportedParity_ = 0;
    uint8_t reportedStopSize_ = 0;
    bool acknowledgeWaitSpent_ = false; // an opening wait ran out: later ones do not wait

    std::mutex stateMutex_; // sent_
    std::optional<DeviceControlBlock> sent_;

    std::atomic<uint8_t> modemState_{0};
    std::atomic<bool> modemNotified_{false}; // set once modemState_ holds a notification
    std::atomic<uint8_t> lineState_{0};
};

} // namespace port::net
