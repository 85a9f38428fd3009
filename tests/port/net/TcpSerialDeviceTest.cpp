// tcp://HOST:PORT against a real peer on localhost: bytes pass unchanged both ways, the peer's
// close is the device going away (after the bytes that came before it), failures to connect
// are open failures with their own texts, and a write honours its time-outs and Abort.

#include "NetTestSupport.h"
#include "engine/Connection.h"
#include "port/SerialPort.h"
#include "port/net/NetDevice.h"
#include "support/TcpPeer.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using nettest::ReadFrom;
using nettest::WriteText;

namespace {

const std::string Every256 = [] {
    std::string s;
    for (int i = 0; i < 256; ++i) {
        s += char(i);
    }
    return s;
}();

} // namespace

TEST(TcpSerialDevice, BytesPassUnchangedBothWaysAndSettingsAreKept) {
    testsupport::TcpPeer peer;
    auto device = port::OpenSystemDevice(peer.Name("tcp"));
    ASSERT_TRUE(peer.Accept());

    EXPECT_EQ(WriteText(*device, Every256), Every256.size());
    EXPECT_EQ(peer.Read(256), Every256);
    peer.Send(Every256);
    EXPECT_EQ(ReadFrom(*device, 256), Every256);

    port::DeviceControlBlock dcb;
    dcb.BaudRate = 115200;
    dcb.ByteSize = 7;
    EXPECT_TRUE(device->SetState(dcb));
    port::DeviceControlBlock back;
    EXPECT_TRUE(device->GetState(back));
    EXPECT_EQ(back, dcb);
    uint32_t status = 0;
    // No modem lines, as a pseudo-terminal.
    EXPECT_EQ(device->ModemStatus(status), port::ModemReport::NotReported);
    EXPECT_FALSE(device->Lost());

    // A purge drops what has arrived.
    peer.Send("old");
    port::WakeEvent wake;
    ASSERT_EQ(device->WaitForInput(wake, 2000), port::WaitEnd::Ready);
    EXPECT_TRUE(device->Purge(true, true));
    uint32_t waiting = 1;
    EXPECT_TRUE(device->BytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);
}

TEST(TcpSerialDevice, PeerCloseIsLostOnceTheLastBytesAreRead) {
    testsupport::TcpPeer peer;
    auto device = port::OpenSystemDevice(peer.Name("tcp"));
    ASSERT_TRUE(peer.Accept());
    peer.Send("last words");
    peer.Close();

    EXPECT_EQ(ReadFrom(*device, 10), "last words");
    port::WakeEvent wake;
    // The end of the connection ends a wait at once, and stays seen: no spin, no second wait.
    EXPECT_EQ(device->WaitForInput(wake, 2000), port::WaitEnd::Ready);
    uint32_t waiting = 0;
    EXPECT_FALSE(device->BytesWaiting(waiting));
    EXPECT_TRUE(device->Lost());
    EXPECT_EQ(device->WaitForInput(wake, 2000), port::WaitEnd::Ready);
    uint8_t byte = 0;
    EXPECT_THROW(device->Read(&byte, 1), port::SerialError);
    EXPECT_THROW(WriteText(*device, "x"), port::SerialError);
}

TEST(TcpSerialDevice, ConnectFailuresAreOpenFailuresWithTheirOwnTexts) {
    testsupport::TcpPeer closed;
    closed.StopListening();
    const std::string refused = closed.Name("tcp");
    const struct {
        std::string name;
        std::vector<std::string> messages; // one of these
        std::string detail;                // a part of the detail
    } cases[] = {
        {refused,
         {"Unable to open com port: the connection was refused."},
         "127.0.0.1 port " + std::to_string(closed.Port())},
        // .invalid never resolves; a machine without a name service cannot even ask.
        {"tcp://no-such-host.invalid:4000",
         {"Unable to open com port: unknown host.",
          "Unable to open com port: the host name could not be looked up."},
         "\"no-such-host.invalid\""},
        {"rfc2217://host:0",
         {"Unable to open com port: the network address is not valid."},
         "tcp://HOST:PORT"},
    };
    for (const auto& c : cases) {
        try {
            port::OpenSystemDevice(c.name);
            ADD_FAILURE() << c.name << " opened";
        } catch (const port::SerialError& e) {
            EXPECT_NE(std::find(c.messages.begin(), c.messages.end(), e.what()), c.messages.end())
                << c.name << ": " << e.what();
            EXPECT_NE(e.Detail().find(c.detail), std::string::npos) << c.name << ": " << e.Detail();
            // No digits: the connection would take them for an error number.
            EXPECT_EQ(std::string(e.what()).find_first_of("0123456789"), std::string::npos);
        }
    }

    // The engine's open failure shows the message and, on a line of its own, the detail.
    engine::SendQueue queue;
    engine::Connection comm(queue);
    comm.Port.SetDeviceName(refused);
    try {
        comm.OpenPort();
        ADD_FAILURE() << "opened";
    } catch (const engine::ConnectionError& e) {
        EXPECT_EQ(e.Text.substr(0, e.Text.find('\n')),
                  "Unable to open com port: the connection was refused.");
        EXPECT_NE(e.Text.find("\nNothing accepts connections at 127.0.0.1 port"),
                  std::string::npos);
    }
}

TEST(TcpSerialDevice, WriteEndsAtItsTimeOutOrAtAbort) {
    testsupport::TcpPeer peer;
    auto device = port::OpenSystemDevice(peer.Name("tcp"));
    ASSERT_TRUE(peer.Accept()); // and never reads
    const std::string flood(64u << 20, 'x');

    device->SetTimeouts({0, 0, 0, 0, 100});
    const size_t written = WriteText(*device, flood);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, flood.size());

    // Without a time-out only Abort ends the write.
    device->SetTimeouts({0, 0, 0, 0, 0});
    std::thread writer([&] { EXPECT_THROW(WriteText(*device, flood), port::SerialError); });
    std::this_thread::sleep_for(50ms);
    device->Abort();
    writer.join();

    // Once aborted (the port is being closed) nothing more is read, so a peer that never stops
    // sending cannot hold the receive thread.
    peer.Send("late");
    port::WakeEvent wake;
    ASSERT_EQ(device->WaitForInput(wake, 2000), port::WaitEnd::Ready);
    uint32_t waiting = 1;
    EXPECT_TRUE(device->BytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);
}
