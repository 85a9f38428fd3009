#pragma once
// The Telnet protocol (RFC 854, 855) as a port server speaks it: the byte values of its commands,
// the encoding of outgoing commands and data, and TelnetReader, which splits the incoming stream
// into data bytes and commands. A command may be split across any number of reads; the reader
// keeps its place between them. Value types; a reader belongs to one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace port::net {

namespace telnet {
inline constexpr uint8_t IAC = 255;
inline constexpr uint8_t DONT = 254;
inline constexpr uint8_t DO = 253;
inline constexpr uint8_t WONT = 252;
inline constexpr uint8_t WILL = 251;
inline constexpr uint8_t SB = 250;
inline constexpr uint8_t SE = 240;

inline constexpr uint8_t OptionBinary = 0;
inline constexpr uint8_t OptionSuppressGoAhead = 3;
inline constexpr uint8_t OptionComPort = 44;

// IAC verb option.
std::string Negotiation(uint8_t verb, uint8_t option);
// IAC SB option body IAC SE, every IAC of the body doubled.
std::string Subnegotiation(uint8_t option, std::string_view body);
} // namespace telnet

class TelnetReader {
public:
    // A subnegotiation longer than this is cut: no option this program reads is near it, and a
    // peer that never ends one costs no memory.
    static constexpr size_t MaxSubnegotiation = 64;

    class Handler {
    public:
        // WILL, WONT, DO or DONT with its option.
        virtual void Negotiation(uint8_t verb, uint8_t option) = 0;
        // The body of IAC SB option ... IAC SE, doubled IACs made single again.
        virtual void Subnegotiation(uint8_t option, std::string_view body) = 0;

    protected:
        ~Handler() = default;
    };

    // Appends the data bytes among raw to data (IAC IAC as one 255) and tells handler of every
    // command completed by them.
    void Feed(const uint8_t* raw, size_t count, std::string& data, Handler& handler);

private:
    enum class State : uint8_t { Data, Command, Option, SubOption, SubData, SubCommand };

    // The byte after an IAC outside a subnegotiation.
    void AfterIac(uint8_t b, std::string& data);

    State state_ = State::Data;
    uint8_t verb_ = 0;
    uint8_t subOption_ = 0;
    std::string body_;
};

} // namespace port::net
