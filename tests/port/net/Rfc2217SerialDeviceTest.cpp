// rfc2217://HOST:PORT against a small port server played by the test: the negotiation and the
// commands for 115200 7E1 with RTS/CTS byte for byte, control requests the server never
// acknowledges, modem-state notifications driving ModemStatus, and IAC bytes in the data both
// ways, one of them split across two sends; a server that storms with negotiation.

#include "port/net/Rfc2217SerialDevice.h"
#include "NetTestSupport.h"
#include "StormingServer.h"
#include "port/SerialPort.h"
#include "port/net/NetDevice.h"
#include "support/TcpPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;
using nettest::ReadFrom;
using nettest::ServeUntil;
using nettest::WriteText;

namespace {

constexpr int IAC = 255, SB = 250, SE = 240, WILL = 251, WONT = 252, DO = 253, DONT = 254;
constexpr int ECHO = 1;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += char(v);
    }
    return s;
}

std::string Command(int code, std::string value) {
    return Bytes({IAC, SB, 44, code}) + value + Bytes({IAC, SE});
}

const std::string ClientOffer =
    Bytes({IAC, WILL, 44, IAC, WILL, 0, IAC, WILL, 3, IAC, DO, 0, IAC, DO, 3});
const std::string ServerConsent =
    Bytes({IAC, WILL, ECHO, IAC, DO, 44, IAC, DO, 0, IAC, WILL, 0, IAC, DO, 3, IAC, WILL, 3});
// Line-state mask: errors and break; modem-state mask: everything (255, doubled).
const std::string ClientMasks = Command(10, Bytes({0x1E})) + Command(11, Bytes({IAC, IAC}));

// 115200 baud, 7 data bits, even parity, 1 stop bit, RTS/CTS handshake, DTR on.
port::DeviceControlBlock Line115200_7E1_RtsCts() {
    port::SerialPort port;
    port.SetBaudRate(port::BaudRateChoice::br115200);
    port.SetDataBits(7);
    port.SetParity(port::ParityMode::Even);
    port.SetStopBits(port::StopBitCount::One);
    port.SetOutCtsFlow(true);
    port.SetRtsControl(port::RtsMode::Handshake);
    return port.BuildDcb();
}

const std::string ControlCommands =
    Command(5, Bytes({3})) + Command(5, Bytes({16})) + Command(5, Bytes({8}));
const std::string LineCommands = Command(1, Bytes({0, 0x01, 0xC2, 0x00})) + Command(2, Bytes({7})) +
                                 Command(3, Bytes({3})) + Command(4, Bytes({1}));
// What a server on a pseudo-terminal answers: the line settings, never DTR or RTS.
const std::string LineAnswers = Command(101, Bytes({0, 0x01, 0xC2, 0x00})) +
                                Command(102, Bytes({7})) + Command(103, Bytes({3})) +
                                Command(104, Bytes({1}));

// Opens the device on a thread of its own while the test plays the server.
class Opening {
public:
    Opening(const std::string& name, port::net::NetTimeouts timeouts,
            std::optional<port::DeviceControlBlock> dcb)
        : thread_([this, name, timeouts, dcb] {
              try {
                  device_ = port::net::OpenNetDevice(name, timeouts);
                  if (dcb) {
                      stateTaken_ = device_->SetState(*dcb);
                  }
              } catch (const port::SerialError& e) {
                  failure_ = e.what();
                  detail_ = e.Detail();
              }
          }) {}
    ~Opening() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    std::unique_ptr<port::SerialDevice> Finish() {
        thread_.join();
        return std::move(device_);
    }
    const std::string& Failure() const { return failure_; }
    const std::string& Detail() const { return detail_; }
    bool StateTaken() const { return stateTaken_; }

private:
    std::unique_ptr<port::SerialDevice> device_;
    std::string failure_;
    std::string detail_;
    bool stateTaken_ = false;
    std::thread thread_;
};

// Opens the device against a server that consents to the serial port option and nothing more.
std::unique_ptr<port::SerialDevice> OpenConsented(testsupport::TcpPeer& server) {
    Opening opening(server.Name("rfc2217"), {}, std::nullopt);
    EXPECT_TRUE(server.Accept());
    EXPECT_EQ(server.Read(ClientOffer.size()), ClientOffer);
    server.Send(Bytes({IAC, DO, 44}));
    auto device = opening.Finish();
    EXPECT_TRUE(device) << opening.Failure();
    EXPECT_EQ(server.Read(ClientMasks.size()), ClientMasks);
    return device;
}

} // namespace

TEST(Rfc2217SerialDevice, NegotiatesSettingsModemLinesAndEscapedDataWithAServer) {
    testsupport::TcpPeer server;
    Opening opening(server.Name("rfc2217"), {}, Line115200_7E1_RtsCts());
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(server.Read(ClientOffer.size()), ClientOffer);
    server.Send(ServerConsent);
    // The offer of an echo is refused; then come the masks and the line's commands.
    const std::string expected =
        Bytes({IAC, DONT, ECHO}) + ClientMasks + ControlCommands + LineCommands;
    EXPECT_EQ(server.Read(expected.size()), expected);
    server.Send(LineAnswers); // SET-CONTROL is never answered
    auto device = opening.Finish();
    ASSERT_TRUE(device) << opening.Failure();
    EXPECT_TRUE(opening.StateTaken());

    // What the server reported stands in the driver report as the system's.
    port::DriverState state;
    ASSERT_TRUE(device->ReadDriverState(state));
    EXPECT_EQ(state.Dcb.BaudRate, 115200u);
    EXPECT_TRUE(state.FromSystem(port::DcbMember::BaudRate));
    EXPECT_TRUE(state.FromSystem(port::DcbMember::Parity));
    EXPECT_FALSE(state.FromSystem(port::DcbMember::XonChar));

    // Until the server notifies the modem lines they are unknown; a notification (CTS changed;
    // CTS, DSR, RLSD on) drives the lamps.
    uint32_t status = 0;
    EXPECT_EQ(device->ModemStatus(status), port::ModemReport::NotReported);
    server.Send(Command(107, Bytes({0xB1})));
    EXPECT_TRUE(ServeUntil(*device, [&] {
        return device->ModemStatus(status) == port::ModemReport::Lines &&
               status == (port::MS_CTS_ON | port::MS_DSR_ON | port::MS_RLSD_ON);
    })) << status;
    // A line-state notification (break) is kept.
    server.Send(Command(106, Bytes({0x10})));
    auto& rfc = static_cast<port::net::Rfc2217SerialDevice&>(*device);
    EXPECT_TRUE(ServeUntil(*device, [&] { return rfc.LineState() == 0x10; }));

    // 0xFF in the data: doubled by the server, and one doubled byte split across two sends.
    server.Send("A" + Bytes({IAC, IAC}) + "B" + Bytes({IAC}));
    EXPECT_EQ(ReadFrom(*device, 3), "A\xFF"
                                    "B");
    server.Send(Bytes({IAC}) + "C");
    EXPECT_EQ(ReadFrom(*device, 2), "\xFF"
                                    "C");
    EXPECT_EQ(WriteText(*device, "x\xFFy"), 3u);
    EXPECT_EQ(server.Read(4), "x" + Bytes({IAC, IAC}) + "y");

    // DTR off resends the controls only, at once; a purge asks the server to purge.
    port::DeviceControlBlock dtrOff = Line115200_7E1_RtsCts();
    dtrOff.fDtrControl = port::DtrMode::Disable;
    EXPECT_TRUE(device->SetState(dtrOff));
    EXPECT_TRUE(device->Purge(true, false));
    const std::string after = Command(5, Bytes({3})) + Command(5, Bytes({16})) +
                              Command(5, Bytes({9})) + Command(12, Bytes({1}));
    EXPECT_EQ(server.Read(after.size()), after);

    server.Close();
    EXPECT_TRUE(ServeUntil(*device, [&] { return device->Lost(); }));
}

TEST(Rfc2217SerialDevice, ASilentServerHoldsTheOpenOnlyBriefly) {
    testsupport::TcpPeer server;
    Opening opening(server.Name("rfc2217"), {5000, 3000, 100}, Line115200_7E1_RtsCts());
    ASSERT_TRUE(server.Accept());
    EXPECT_EQ(server.Read(ClientOffer.size()), ClientOffer);
    server.Send(Bytes({IAC, DO, 44}));
    // No acknowledgement at all: the open goes on, and says nothing of it.
    auto device = opening.Finish();
    ASSERT_TRUE(device) << opening.Failure();
    EXPECT_TRUE(opening.StateTaken());
    const std::string expected = ClientMasks + ControlCommands + LineCommands;
    EXPECT_EQ(server.Read(expected.size()), expected);
}

TEST(Rfc2217SerialDevice, ServersWithoutTheOptionAreOpenFailures) {
    const struct {
        std::string answer; // empty: none
        bool close;
        const char* message;
    } cases[] = {
        {Bytes({IAC, DONT, 44}), false,
         "Unable to open com port: the server does not offer serial port control."},
        {"", false, "Unable to open com port: the server did not answer."},
        {"", true, "Unable to open com port: the server closed the connection."},
    };
    for (const auto& c : cases) {
        testsupport::TcpPeer server;
        Opening opening(server.Name("rfc2217"), {5000, 300, 100}, std::nullopt);
        ASSERT_TRUE(server.Accept());
        EXPECT_EQ(server.Read(ClientOffer.size()), ClientOffer);
        if (!c.answer.empty()) {
            server.Send(c.answer);
        }
        if (c.close) {
            server.Close();
        }
        EXPECT_FALSE(opening.Finish());
        EXPECT_EQ(opening.Failure(), c.message);
        EXPECT_NE(opening.Detail().find("127.0.0.1 port"), std::string::npos) << opening.Detail();
    }
}

// The server may hold the data it is sent (FLOWCONTROL-SUSPEND): a write waits, within its
// time-outs, until the server resumes; control requests still go out meanwhile.
TEST(Rfc2217SerialDevice, DataWaitsWhileTheServerHoldsIt) {
    testsupport::TcpPeer server;
    auto device = OpenConsented(server);
    ASSERT_TRUE(device);

    server.Send(Command(108, ""));
    port::WakeEvent wake;
    ASSERT_EQ(device->WaitForInput(wake, 2000), port::WaitEnd::Ready);
    uint32_t waiting = 0;
    device->BytesWaiting(waiting); // takes the request in, as the receive thread would
    device->SetTimeouts({0, 0, 0, 0, 50});
    EXPECT_EQ(WriteText(*device, "held"), 0u);
    EXPECT_TRUE(device->Purge(false, true));
    EXPECT_EQ(server.Read(16, 200ms), Command(12, Bytes({2})));

    // Without a time-out the write waits until the server resumes.
    device->SetTimeouts({0, 0, 0, 0, 0});
    std::atomic<bool> written{false};
    std::thread writer([&] {
        EXPECT_EQ(WriteText(*device, "go"), 2u);
        written = true;
    });
    EXPECT_EQ(server.Read(2, 100ms), "");
    server.Send(Command(109, ""));
    EXPECT_TRUE(ServeUntil(*device, [&] { return written.load(); }));
    writer.join();
    EXPECT_EQ(server.Read(2), "go");
}

// A server that repeats its requests and reads nothing: while the answers cannot go, only the
// latest one per option and side waits, and requests for what is agreed already are not
// answered.
TEST(Rfc2217SerialDevice, AnswersToAServerThatDoesNotReadWaitOncePerOption) {
    testsupport::TcpPeer server;
    auto device = OpenConsented(server);
    ASSERT_TRUE(device);

    // Data fills the connection towards the server; then 2000 rounds of requests come.
    device->SetTimeouts({0, 0, 0, 0, 100});
    const size_t filled = WriteText(*device, std::string(64u << 20, 'x'));
    ASSERT_LT(filled, 64u << 20);
    std::string storm;
    for (int round = 0; round < 2000; ++round) {
        storm += Bytes(
            {IAC, WILL, ECHO, IAC, DO, ECHO, IAC, DO, 44, IAC, WILL, 0, IAC, DONT, 0, IAC, DO, 0});
    }
    server.Send(storm + "!");
    EXPECT_EQ(ReadFrom(*device, 1), "!");

    // The server reads again: the waiting answers go, then a purge request marks the end.
    std::string got;
    const auto readAll = [&] {
        for (std::string part; !(part = server.Read(size_t(1) << 28, 100ms)).empty();) {
            got += part;
        }
    };
    readAll();
    uint32_t waiting = 0;
    device->BytesWaiting(waiting);
    ASSERT_TRUE(device->Purge(false, true));
    readAll();
    const std::string purge = Command(12, Bytes({2}));
    ASSERT_GE(got.size(), filled + purge.size());
    EXPECT_EQ(got.substr(got.size() - purge.size()), purge);
    const struct {
        int verb, option;
        size_t count;
    } answers[] = {
        {DONT, ECHO, 1}, {WONT, ECHO, 1}, // refused, and refused again while waiting
        {WILL, 44, 0},   {DO, 0, 0},      // asked for what is agreed
        {WONT, 0, 0},    {WILL, 0, 1},    // binary off and on again: the latest state
    };
    for (const auto& a : answers) {
        size_t n = 0;
        const std::string command = Bytes({IAC, a.verb, a.option});
        for (size_t at = got.find(command, filled); at != std::string::npos;
             at = got.find(command, at + 1)) {
            ++n;
        }
        EXPECT_EQ(n, a.count) << a.verb << " " << a.option;
    }
}

// Negotiation that never ends and never consents: the open still ends at its time limit.
TEST(Rfc2217SerialDevice, AStormBeforeConsentEndsTheOpenAtItsTimeLimit) {
    nettest::StormingServer server(false, 10s);
    Opening opening(server.Name(), {5000, 300, 100}, std::nullopt);
    EXPECT_FALSE(opening.Finish());
    EXPECT_FALSE(server.RanOut()) << server.Sent() << " bytes sent";
    EXPECT_EQ(opening.Failure(), "Unable to open com port: the server did not answer.");
}
