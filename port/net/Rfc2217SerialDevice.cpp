/*
 * Drives a remote serial port by mixing Telnet commands into the byte stream of a TCP connection.
 * Requests leave through SendControl; replies arrive among the data, so Decode passes what was
 * read to the Telnet reader, whose callbacks record the consent, the answer counts and the
 * reported values. Code that needs a reply waits in Await, which pumps the socket itself and tests
 * that record under the input lock. Negotiate comes first, as the setting commands rest on the
 * option it agrees. SetState then sends differences from the last state sent, while modem and line
 * state are kept in atomics.
 */
#include "port/net/Rfc2217SerialDevice.h"

#include <chrono>

namespace port::net {
namespace {

// How long control bytes may wait for room in the socket before they are left to go first with
// the next write.
constexpr uint32_t ControlWaitMs = 200;

// Built by length, so a value of 0 still gives a string of one byte.
std::string Byte(uint8_t value) {
    return std::string(1, char(value));
}

// Network byte order, zero bytes included: 9600 is 0x2580 and becomes 00 00 25 80.
std::string BigEndian32(uint32_t value) {
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

uint8_t OutboundFlow(const DeviceControlBlock& dcb) {
    using namespace comport;
    // One value has to describe the direction, so CTS flow control wins when XON/XOFF is set as
    // well.
    return dcb.fOutxCtsFlow ? FlowHardware : dcb.fOutX ? FlowXonXoff : FlowNone;
}

uint8_t InboundFlow(const DeviceControlBlock& dcb) {
    using namespace comport;
    return dcb.fRtsControl == RtsMode::Handshake ? InboundFlowHardware
           : dcb.fInX                            ? InboundFlowXonXoff
                                                 : InboundFlowNone;
}

// DTR and RTS are set only in the modes that hold them steady; handshake and toggle modes are
// the port's own business (or unsupported), as on a local port.
std::optional<uint8_t> DtrCommand(const DeviceControlBlock& dcb) {
    switch (dcb.fDtrControl) {
    case DtrMode::Enable:
        return comport::DtrOn;
    case DtrMode::Disable:
        return comport::DtrOff;
    default:
        return std::nullopt;
    }
}

std::optional<uint8_t> RtsCommand(const DeviceControlBlock& dcb) {
    switch (dcb.fRtsControl) {
    case RtsMode::Enable:
        return comport::RtsOn;
    case RtsMode::Disable:
        return comport::RtsOff;
    default:
        return std::nullopt;
    }
}

// The wire codes are ordered differently from the control block's: 1 is one stop bit, 2 is two and
// 3 is one and a half. A value outside the enumeration counts as one stop bit.
uint8_t StopSize(uint8_t stopBits) {
    switch (static_cast<StopBitCount>(stopBits)) {
    case StopBitCount::Two:
        return 2;
    case StopBitCount::OneAndHalf:
        return 3;
    default:
        return 1;
    }
}

std::string TcpName(const NetAddress& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return "tcp://" + (v6 ? "[" + address.host + "]" : address.host) + ":" +
           std::to_string(address.port);
}

} // namespace

namespace comport {

std::string Command(uint8_t command, std::string_view value) {
    return telnet::Subnegotiation(telnet::OptionComPort, Byte(command) + std::string(value));
}

std::vector<std::pair<uint8_t, std::string>>
StateCommands(const std::optional<DeviceControlBlock>& before, const DeviceControlBlock& dcb) {
    std::vector<std::pair<uint8_t, std::string>> commands;
    // Servers take the first flow-control value for both directions; the inbound value after it
    // then sets that direction apart. A change of either resends every control, as a flow
    // change may have moved RTS.
    const bool controls = !before || OutboundFlow(*before) != OutboundFlow(dcb) ||
                          InboundFlow(*before) != InboundFlow(dcb) ||
                          DtrCommand(*before) != DtrCommand(dcb) ||
                          RtsCommand(*before) != RtsCommand(dcb);
    if (controls) {
        // The order matters: the outbound value goes first and the inbound one corrects its
        // direction. With no flow control and both lines enabled, the four values are 1, 14, 8 and
        // 11.
        commands.emplace_back(SetControl, Byte(OutboundFlow(dcb)));
        commands.emplace_back(SetControl, Byte(InboundFlow(dcb)));
        if (auto dtr = DtrCommand(dcb)) {
            commands.emplace_back(SetControl, Byte(*dtr));
        }
        if (auto rts = RtsCommand(dcb)) {
            commands.emplace_back(SetControl, Byte(*rts));
        }
    }
    if (!before || before->BaudRate != dcb.BaudRate) {
        commands.emplace_back(SetBaudRate, BigEndian32(dcb.BaudRate));
    }
    if (!before || before->ByteSize != dcb.ByteSize) {
        commands.emplace_back(SetDataSize, Byte(dcb.ByteSize));
    }
    if (!before || before->Parity != dcb.Parity) {
        // The wire counts parity from 1, as 0 there asks for the current setting: no parity, 0 in
        // the control block, goes out as 1.
        commands.emplace_back(SetParity, Byte(uint8_t(dcb.Parity + 1)));
    }
    // Compares the wire codes rather than the raw members, so two values that map to the same code
    // send nothing.
    if (!before || StopSize(before->StopBits) != StopSize(dcb.StopBits)) {
        commands.emplace_back(SetStopSize, Byte(StopSize(dcb.StopBits)));
    }
    return commands;
}

} // namespace comport

Rfc2217SerialDevice::Rfc2217SerialDevice(int fd, NetAddress address, NetTimeouts timeouts)
    : TcpSerialDevice(fd), address_(std::move(address)), timeouts_(timeouts) {}

// Calls done() with the input lock held, so it may read the counters and consent directly but must
// not take that lock itself. The lock is released before each wait, which lets other threads read
// meanwhile. Even a waitMs of 0 pumps the socket once.
template <typename Done> bool Rfc2217SerialDevice::Await(uint32_t waitMs, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        {
            auto lock = LockInput();
            PumpLocked();
            if (done()) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        // Tested after done(), so an answer that arrived just before the connection closed or the
        // time ran out still counts.
        if (Gone() || left <= 0) {
            return false;
        }
        WaitReadable(static_cast<uint32_t>(left));
    }
}

void Rfc2217SerialDevice::Negotiate() {
    using namespace telnet;
    std::string offer;
    {
        auto lock = LockInput();
        for (uint8_t option : {OptionComPort, OptionBinary, OptionSuppressGoAhead}) {
            // Marked before the offer is sent: the server's DO is then taken as the reply to this
            // WILL and not answered with another one.
            local_[option].asked = true;
            offer += telnet::Negotiation(WILL, option);
        }
        for (uint8_t option : {OptionBinary, OptionSuppressGoAhead}) {
            remote_[option].asked = true;
            offer += telnet::Negotiation(DO, option);
        }
    }
    if (!SendControl(offer, timeouts_.negotiateMs)) {
        ThrowDropped(address_);
    }
    // The result is not enough to go by, as a refusal ends the wait with true just like a consent;
    // the value read below under the lock tells the cases apart.
    Await(timeouts_.negotiateMs, [this] { return comPort_ != Consent::Waiting; });
    Consent consent;
    {
        auto lock = LockInput();
        consent = comPort_;
    }
    if (consent == Consent::Refused) {
        throw SerialError(FailureKind::NotOffered,
                          "Unable to open com port: the server does not offer serial port control.",
                          Describe(address_) +
                              " refused the Telnet COM-PORT-OPTION (RFC 2217). A server of plain "
                              "TCP is opened as " +
                              TcpName(address_) + ".");
    }
    if (consent == Consent::Waiting) {
        // Still waiting has two causes, a closed connection and a silent server, and each gets its
        // own message.
        if (Gone()) {
            ThrowDropped(address_);
        }
        throw SerialError(FailureKind::TimedOut,
                          "Unable to open com port: the server did not answer.",
                          Describe(address_) +
                              " gave no answer to the Telnet COM-PORT-OPTION (RFC 2217) within " +
                              std::to_string((timeouts_.negotiateMs + 999) / 1000) +
                              " s. A server of plain TCP is opened as " + TcpName(address_) + ".");
    }
    using namespace comport;
    // Sent after the consent, since a subnegotiation belongs to an option both sides have agreed
    // on.
    SendControl(Command(SetLineStateMask, Byte(LineStateMask)) +
                    Command(SetModemStateMask, Byte(ModemStateMask)),
                ControlWaitMs);
}

bool Rfc2217SerialDevice::SetState(const DeviceControlBlock& dcb) {
    if (dcb.BaudRate == 0) {
        return false; // a rate of 0 asks the server for its rate
    }
    // Held to the end, the wait included, so that concurrent calls cannot mix their commands and
    // sent_ matches what went out last. The input lock is taken inside this one; taking them the
    // other way round elsewhere could deadlock.
    std::lock_guard lock(stateMutex_);
    std::string bytes;
    std::array<uint32_t, comport::SetStopSize + 1> expected{};
    for (const auto& [code, value] : comport::StateCommands(sent_, dcb)) {
        bytes += comport::Command(code, value);
        // Control requests are left out because they may go unanswered. The test also keeps the
        // index in range: expected ends at SetStopSize, 4, and SetControl is 5.
        if (code != comport::SetControl) {
            ++expected[code];
        }
    }
    std::array<uint32_t, 13> before;
    bool wait;
    {
        auto input = LockInput();
        // Taken before the commands go out, as another thread may read the acknowledgements before
        // the wait begins. Counts from earlier calls are thereby left out.
        before = answers_;
        wait = Opening() && !acknowledgeWaitSpent_ && !bytes.empty();
    }
    if (!bytes.empty() && !SendControl(bytes, ControlWaitMs)) {
        // sent_ stays as it was, so the next call works out the same differences and sends them
        // again.
        return false;
    }
    TcpSerialDevice::SetState(dcb);
    sent_ = dcb;
    if (wait) {
        bool acknowledged = Await(timeouts_.acknowledgeMs, [&] {
            for (size_t code = 0; code < expected.size(); ++code) {
                // Unsigned subtraction stays right when a counter wraps. With 2 answers before, 3
                // now and 1 expected, 3 - 2 = 1 is enough.
                if (answers_[code] - before[code] < expected[code]) {
                    return false;
                }
            }
            return true;
        });
        // A missing acknowledgement is no failure: the state counts as set, and later calls during
        // the opening skip the wait, so a silent server costs this delay once.
        if (!acknowledged) {
            auto input = LockInput();
            acknowledgeWaitSpent_ = true;
        }
    }
    return true;
}

bool Rfc2217SerialDevice::ReadDriverState(DriverState& state) {
    state = DriverState{};
    GetState(state.Dcb);
    GetTimeouts(state.Timeouts);
    // Copied before the reported values overwrite Dcb, so a caller can compare what was asked for
    // with what the server uses.
    state.Requested = state.Dcb;
    auto lock = LockInput();
    // Marks the member as the system's as a side effect, so it has to be called last in each
    // condition below, after the range check has passed.
    auto reported = [&](uint8_t command, DcbMember member) {
        if (answers_[command] == 0) {
            return false;
        }
        state.MembersFromSystem |= 1u << static_cast<unsigned>(member);
        return true;
    };
    DeviceControlBlock& dcb = state.Dcb;
    if (reported(comport::SetBaudRate, DcbMember::BaudRate)) {
        dcb.BaudRate = reportedRate_;
    }
    if (reportedDataSize_ >= 5 && reportedDataSize_ <= 8 &&
        reported(comport::SetDataSize, DcbMember::ByteSize)) {
        dcb.ByteSize = reportedDataSize_;
    }
    if (reportedParity_ >= 1 && reportedParity_ <= 5 &&
        reported(comport::SetParity, DcbMember::Parity)) {
        // Undoes the shift made when sending: a reported 3 becomes 2. fParity follows so that the
        // two members agree.
        dcb.Parity = uint8_t(reportedParity_ - 1);
        dcb.fParity = dcb.Parity != 0;
    }
    if (reportedStopSize_ >= 1 && reportedStopSize_ <= 3 &&
        reported(comport::SetStopSize, DcbMember::StopBits)) {
        // Entry 0 is a filler, as the range check lets only 1 to 3 through; a reported 3 gives 1,
        // one and a half stop bits.
        constexpr uint8_t stopBits[] = {0, 0, 2, 1}; // by stop size: 1, 2, 1.5
        dcb.StopBits = stopBits[reportedStopSize_];
    }
    return true;
}

ModemReport Rfc2217SerialDevice::ModemStatus(uint32_t& status) {
    if (Gone()) {
        return ModemReport::Failed;
    }
    if (!modemNotified_.load()) {
        return ModemReport::NotReported;
    }
    // Drops the low four bits, which tell of changes: a notification of 0x31 gives 0x30, CTS and
    // DSR on.
    status = modemState_.load() & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
    return ModemReport::Lines;
}

bool Rfc2217SerialDevice::Purge(bool input, bool output) {
    using namespace comport;
    if (input || output) {
        const uint8_t which = input && output ? PurgeBoth : input ? PurgeReceive : PurgeTransmit;
        // When the request cannot be sent, the call fails before any input held here is dropped.
        // With neither direction asked for, nothing is sent and the result is true.
        if (!SendControl(Command(PurgeData, Byte(which)), ControlWaitMs)) {
            return false;
        }
    }
    if (input) {
        auto lock = LockInput();
        DiscardInputLocked();
    }
    return true;
}

void Rfc2217SerialDevice::Decode(const uint8_t* raw, size_t count, std::string& data) {
    // The device is its own handler, so Negotiation and Subnegotiation run from inside this call,
    // under the input lock the reader needs.
    reader_.Feed(raw, count, data, *this);
}

void Rfc2217SerialDevice::Answer(uint8_t verb, uint8_t option) {
    const bool local = verb == telnet::WILL || verb == telnet::WONT;
    // Gives each side of an option its own slot: WONT for option 44 uses 300, DONT for it uses 44.
    const uint16_t slot = uint16_t(option + (local ? 256 : 0));
    // A slot already queued keeps its place and only its verb changes, so the queue cannot grow
    // past one entry per slot.
    if (answerVerb_[slot] == 0) {
        answerOrder_.push_back(slot);
    }
    answerVerb_[slot] = verb;
}

void Rfc2217SerialDevice::AnswerPeerLocked() {
    if (answerOrder_.empty()) {
        return;
    }
    std::string commands;
    for (uint16_t slot : answerOrder_) {
        // The cast removes the side again: slot 300 becomes option 44.
        commands += telnet::Negotiation(answerVerb_[slot], uint8_t(slot));
    }
    // Each command is three bytes, and the result counts the commands taken; the rest stay queued
    // for a later call.
    const size_t taken = SendCommandsNow(commands, 3);
    for (size_t i = 0; i < taken; ++i) {
        // Clearing the verb and erasing the entry belong together: a slot with a verb but no entry
        // would not be queued again.
        answerVerb_[answerOrder_[i]] = 0;
    }
    answerOrder_.erase(answerOrder_.begin(), answerOrder_.begin() + ptrdiff_t(taken));
}

void Rfc2217SerialDevice::Negotiation(uint8_t verb, uint8_t option) {
    using namespace telnet;
    const bool localKnown =
        option == OptionComPort || option == OptionBinary || option == OptionSuppressGoAhead;
    const bool remoteKnown = option == OptionBinary || option == OptionSuppressGoAhead;
    // Each side answers only a change of state, so no two peers answer each other for ever.
    switch (verb) {
    case DO: {
        OptionState& state = local_[option];
        if (!localKnown) {
            Answer(WONT, option);
            break;
        }
        // Silent when the DO answers this side's own WILL or repeats a request already granted.
        // After Negotiate, the first DO for the serial option only records the consent.
        if (!state.on && !state.asked) {
            Answer(WILL, option);
        }
        state = {true, false};
        if (option == OptionComPort) {
            comPort_ = Consent::Given;
        }
        break;
    }
    case DONT: {
        OptionState& state = local_[option];
        // An option that was merely offered is turned down here without a reply; only one that was
        // on gets its end confirmed.
        if (state.on) {
            Answer(WONT, option);
        }
        state = {};
        if (option == OptionComPort) {
            comPort_ = Consent::Refused;
        }
        break;
    }
    case WILL: {
        OptionState& state = remote_[option];
        // The serial option is not among these: this side performs it, so a server that offers to
        // do so itself gets DONT.
        if (!remoteKnown) {
            Answer(DONT, option);
            break;
        }
        if (!state.on && !state.asked) {
            Answer(DO, option);
        }
        state = {true, false};
        break;
    }
    case WONT: {
        OptionState& state = remote_[option];
        if (state.on) {
            Answer(DONT, option);
        }
        state = {};
        break;
    }
    default:
        break;
    }
}

void Rfc2217SerialDevice::Subnegotiation(uint8_t option, std::string_view body) {
    using namespace comport;
    if (option != telnet::OptionComPort || body.empty() || uint8_t(body[0]) < ServerOffset) {
        return;
    }
    // A server's 101 becomes SetBaudRate, 1. The bound below admits 0 to 12, the size of the
    // counter array, so 113 and above are ignored.
    const uint8_t command = uint8_t(body[0]) - ServerOffset;
    const std::string_view value = body.substr(1);
    if (command >= answers_.size()) {
        return;
    }
    // Counted before the value is looked at, so a bare acknowledgement also satisfies the wait in
    // SetState.
    ++answers_[command];
    // Every command but the two flow-control ones carries a value.
    const auto first = value.empty() ? uint8_t(0) : uint8_t(value[0]);
    if (value.empty() && command != FlowControlSuspend && command != FlowControlResume) {
        return;
    }
    switch (command) {
    case SetBaudRate:
        if (value.size() >= 4) {
            reportedRate_ = uint32_t(first) << 24 | uint32_t(uint8_t(value[1])) << 16 |
                            uint32_t(uint8_t(value[2])) << 8 | uint8_t(value[3]);
        }
        break;
    case SetDataSize:
        reportedDataSize_ = first;
        break;
    case SetParity:
        reportedParity_ = first;
        break;
    case SetStopSize:
        reportedStopSize_ = first;
        break;
    case NotifyModemState:
        // The value is stored before the flag: ModemStatus reads them in the opposite order and so
        // cannot take the initial 0 for a notification.
        modemState_.store(first);
        modemNotified_.store(true);
        break;
    case NotifyLineState:
        lineState_.store(first);
        break;
    case FlowControlSuspend:
        HoldOutput(true);
        break;
    case FlowControlResume:
        HoldOutput(false);
        break;
    default:
        break;
    }
}

} // namespace port::net
