// The Telnet layer: data and commands are told apart however the stream is cut into reads, and
// the line settings become the COM-PORT-OPTION commands a port server expects.

#include "port/net/TelnetReader.h"
#include "port/net/Rfc2217SerialDevice.h"

#include <gtest/gtest.h>

#include <vector>

using namespace port::net;

namespace {

// Both callbacks write to one list, so comparing lists also checks the order of verbs against
// subnegotiations. Numbers are decimal; a body stays raw bytes.
struct Recorder : TelnetReader::Handler {
    std::vector<std::string> events;
    void Negotiation(uint8_t verb, uint8_t option) override {
        events.push_back("verb " + std::to_string(verb) + "," + std::to_string(option));
    }
    void Subnegotiation(uint8_t option, std::string_view body) override {
        events.push_back("sub " + std::to_string(option) + ":" + std::string(body));
    }
};

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += char(v);
    }
    return s;
}

constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, DO = 253, NOP = 241;

} // namespace

TEST(TelnetReader, SameDataAndCommandsWhereverTheStreamIsCut) {
    // By hand: the doubled IAC after A is one data byte 0xFF, and WILL 1 is a verb. In the second
    // SB group the first four IACs are two 0xFF bytes of the body and the fifth begins IAC SE. NOP
    // leaves neither data nor an event.
    const std::string stream = "A" + Bytes({IAC, IAC}) + "B" + Bytes({IAC, WILL, 1}) +
                               Bytes({IAC, SB, 44, 107, 0xB0, IAC, SE}) + "C" +
                               Bytes({IAC, SB, 44, 101, 0, 0, IAC, IAC, IAC, IAC, IAC, SE}) +
                               Bytes({IAC, NOP}) + "D" + Bytes({0, IAC, IAC});
    // The literal is split because B, C and D are hex digits and would be read as part of the
    // escape.
    const std::string data = "A\xFF"
                             "BCD" +
                             Bytes({0, 0xFF});
    const std::vector<std::string> events = {"verb 251,1", "sub 44:" + Bytes({107, 0xB0}),
                                             "sub 44:" + Bytes({101, 0, 0, 0xFF, 0xFF})};
    // First uncut, then in pieces. One-byte pieces part every IAC from the byte after it, so the
    // reader must carry its state from one Feed to the next.
    for (size_t piece : {stream.size(), size_t(1), size_t(2), size_t(3), size_t(5)}) {
        TelnetReader reader;
        Recorder recorder;
        std::string got;
        for (size_t at = 0; at < stream.size(); at += piece) {
            const std::string part = stream.substr(at, piece);
            reader.Feed(reinterpret_cast<const uint8_t*>(part.data()), part.size(), got, recorder);
        }
        EXPECT_EQ(got, data) << "pieces of " << piece;
        EXPECT_EQ(recorder.events, events) << "pieces of " << piece;
    }
}

TEST(TelnetReader, UnendedOrOverlongSubnegotiationsCostNothingAndLoseNoData) {
    // A subnegotiation ended by a command other than SE ends there; the command counts.
    std::string stream = Bytes({IAC, SB, 44, 107, 0x10, IAC, DO, 3}) + "x";
    // One far longer than any option this program reads is cut at the limit.
    stream += Bytes({IAC, SB, 44}) + std::string(1000, 'z') + Bytes({IAC, SE}) + "y";
    TelnetReader reader;
    Recorder recorder;
    std::string got;
    reader.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size(), got, recorder);
    // The z bytes beyond the limit are dropped, not let through as data, and the IAC SE after them
    // still ends the group, so y arrives.
    EXPECT_EQ(got, "xy");
    ASSERT_EQ(recorder.events.size(), 3u);
    EXPECT_EQ(recorder.events[0], "sub 44:" + Bytes({107, 0x10}));
    EXPECT_EQ(recorder.events[1], "verb 253,3");
    EXPECT_EQ(recorder.events[2], "sub 44:" + std::string(TelnetReader::MaxSubnegotiation, 'z'));
}

TEST(TelnetReader, LineSettingsBecomeCommandsAndOnlyChangesAreSentAgain) {
    using port::DeviceControlBlock;
    // Frames the expected bytes without comport::Command, so value must already hold any IAC
    // doubled.
    auto command = [](int code, std::string value) {
        return Bytes({IAC, SB, 44, code}) + value + Bytes({IAC, SE});
    };
    auto encode = [](const std::vector<std::pair<uint8_t, std::string>>& commands) {
        std::string bytes;
        for (const auto& [code, value] : commands) {
            bytes += comport::Command(code, value);
        }
        return bytes;
    };
    DeviceControlBlock plain; // 9600 8N1, no flow control, DTR and RTS on
    plain.fRtsControl = port::RtsMode::Enable;
    // With no earlier state everything is sent. 9600 is 0x2580 and goes as four bytes, high byte
    // first: 0, 0, 0x25, 0x80.
    EXPECT_EQ(encode(comport::StateCommands(std::nullopt, plain)),
              command(5, Bytes({1})) + command(5, Bytes({14})) + command(5, Bytes({8})) +
                  command(5, Bytes({11})) + command(1, Bytes({0, 0, 0x25, 0x80})) +
                  command(2, Bytes({8})) + command(3, Bytes({1})) + command(4, Bytes({1})));

    // A rate with a 255 in it has the byte doubled inside the command.
    DeviceControlBlock rate = plain;
    // 65535: the last two of the four rate bytes are 255, so the command carries four of them.
    rate.BaudRate = 0xFF00 + 0xFF;
    EXPECT_EQ(encode(comport::StateCommands(plain, rate)),
              command(1, Bytes({0, 0, IAC, IAC, IAC, IAC})));

    DeviceControlBlock changed = plain;
    changed.fDtrControl = port::DtrMode::Disable;
    changed.fOutX = changed.fInX = true;
    changed.Parity = uint8_t(port::ParityMode::Space);
    changed.StopBits = uint8_t(port::StopBitCount::OneAndHalf);
    // RTS did not change, yet its 11 is sent again with the flow control and DTR commands; rate
    // and data size, also unchanged, are left out.
    EXPECT_EQ(encode(comport::StateCommands(plain, changed)),
              command(5, Bytes({2})) + command(5, Bytes({15})) + command(5, Bytes({9})) +
                  command(5, Bytes({11})) + command(3, Bytes({5})) + command(4, Bytes({3})));
    EXPECT_TRUE(comport::StateCommands(changed, changed).empty());
}
