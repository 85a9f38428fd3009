// The engine on a tcp:// port, as the window and the CLI open it: lines pass both ways through
// the real threads, and the peer's close is a vanished device; closing while a port server
// storms with negotiation.

#include "StormingServer.h"
#include "engine/Session.h"
#include "support/TcpPeer.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(NetSession, LinesPassBothWaysAndThePeersCloseIsAVanishedDevice) {
    testsupport::TcpPeer peer;
    uint32_t readInterval = 20, readTotalMultiplier = 0, readTotalConstant = 0;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {readInterval, readTotalMultiplier, readTotalConstant});
    engine::Connection& comm = session.Link();
    port::LineSettings line;
    line.DeviceName = peer.Name("tcp");
    line.BaudRate = port::BaudRateChoice::br115200;
    ASSERT_TRUE(session.Open(line));
    ASSERT_TRUE(peer.Accept());

    comm.SendText("41 FF 0d 0a");
    EXPECT_EQ(peer.Read(4), "A\xFF\r\n");
    peer.Send(std::string("\x01\xFF\x02", 3));

    std::vector<engine::TrafficLine> lines;
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (lines.size() < 2 && std::chrono::steady_clock::now() < end) {
        comm.TakeLines(lines);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(lines.size(), 2u);
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
        return a.Received() > b.Received(); // received before sent
    });
    EXPECT_EQ(lines[0].Data.Text(), "01 FF 02");
    EXPECT_EQ(lines[1].Data.Text(), "41 FF 0D 0A");

    peer.Close();
    const auto lostBy = std::chrono::steady_clock::now() + 5s;
    while (!comm.DeviceLost.load() && std::chrono::steady_clock::now() < lostBy) {
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(comm.DeviceLost.load());
    session.Close();
    EXPECT_FALSE(session.IsOpen());
}

// The server storms with negotiation from its consent on and never reads: the open and the
// close both end while it goes on.
TEST(NetSession, OpenAndCloseEndWhileTheServerStorms) {
    nettest::StormingServer server(true, 10s);
    uint32_t readInterval = 20, readTotalMultiplier = 0, readTotalConstant = 0;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {readInterval, readTotalMultiplier, readTotalConstant});
    port::LineSettings line;
    line.DeviceName = server.Name();
    line.BaudRate = port::BaudRateChoice::br115200;
    ASSERT_TRUE(session.Open(line));
    EXPECT_FALSE(server.RanOut()) << server.Sent() << " bytes sent";
    // The receive thread takes the storm in (and would answer it) for a while.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (server.Sent() < (4u << 20) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
    }
    session.Close();
    EXPECT_FALSE(server.RanOut()) << server.Sent() << " bytes sent";
    EXPECT_FALSE(session.IsOpen());
}
