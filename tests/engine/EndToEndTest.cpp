// The engine on a real pseudo-terminal with its real threads and clock.
#include "engine/Connection.h"
#include "engine/ReceiveThread.h"
#include "engine/SendThread.h"
#include "support/PtyPair.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Runs a Connection and its two threads on the slave side of a pseudo-terminal while the tests
// play the device at the other end. Bytes written to pty pass through the receive thread into the
// connection's line queue, where Collect picks them up. SendText goes through the send queue and
// send thread to pty, and its echo joins the same line queue. Each test opens first and closes
// last, and waits in real time.
class EndToEnd : public ::testing::Test {
protected:
    void Open() {
        comm.Port.SetDeviceName(pty.SlavePath());
        comm.OpenPort();
        engine::ResyncPort(comm, receive);
        receive.Start();
        send.Start();
    }

    // Clears the queue first so that texts still waiting are not sent after a later Open. The port
    // closes while both threads run; they are stopped only afterwards.
    void Close() {
        comm.Queue().Clear();
        comm.ClosePort();
        receive.Stop();
        send.Stop();
    }

    // Lines that arrive within `within`, waiting `quiet` after the last one for more.
    std::vector<engine::TrafficLine> Collect(size_t count, std::chrono::milliseconds within) {
        std::vector<engine::TrafficLine> lines;
        auto end = std::chrono::steady_clock::now() + within;
        // The count ends the wait but does not cap the result: TakeLines appends everything
        // queued.
        while (lines.size() < count && std::chrono::steady_clock::now() < end) {
            comm.TakeLines(lines);
            std::this_thread::sleep_for(2ms);
        }
        // Gives a surplus line time to show up, so a test that expects exactly one line fails on
        // two.
        std::this_thread::sleep_for(100ms);
        comm.TakeLines(lines);
        return lines;
    }

    // Members are built in this order: comm needs queue, and both threads need comm.
    testsupport::PtyPair pty;
    engine::SendQueue queue;
    engine::Connection comm{queue};
    uint32_t readInterval = 20;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    engine::ReceiveThread receive{comm, base::SystemClock(), readInterval, readTotalMultiplier,
                                  readTotalConstant};
    engine::SendThread send{comm, base::SystemClock()};
};

const std::regex Stamp(R"(\[\d\d:\d\d:\d\d\.\d\d\d\])");

} // namespace

TEST_F(EndToEnd, BytesFromTheFarEndBecomeOneLine) {
    Open();
    pty.Write("\x01\x02\x03");
    auto lines = Collect(1, 2s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Received());
    const std::string text = engine::FormatTrafficLine(lines[0]);
    EXPECT_TRUE(std::regex_search(text, Stamp)) << text;
    EXPECT_EQ(lines[0].Data.Text(), "01 02 03");
    EXPECT_EQ(comm.RxCount.load(), 3u);
    Close();
}

TEST_F(EndToEnd, QueuedHexTextArrivesAtTheFarEnd) {
    Open();
    comm.SendText("0d0a 41");
    EXPECT_EQ(pty.Read(3, 2s), "\r\nA");
    auto lines = Collect(1, 2s);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].Received());
    EXPECT_EQ(lines[0].Data.Text(), "0D 0A 41");
    EXPECT_EQ(comm.TxCount.load(), 3u);
    Close();
}

TEST_F(EndToEnd, CloseWhileRunningThenOpenAgain) {
    Open();
    for (int i = 0; i < 50; ++i) {
        comm.SendText("55");
    }
    // Close with the threads still running, as the close command does, then stop them.
    Close();
    EXPECT_FALSE(comm.Port.Connected());
    EXPECT_FALSE(receive.Running());
    Open();
    pty.Write("\x07");
    auto lines = Collect(1, 2s);
    // Echoes of the first opening's texts may come before the received line, so only the last line
    // is compared.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().Data.Text(), "07");
    Close();
}

TEST_F(EndToEnd, VanishedDeviceIsReportedAndCloses) {
    Open();
    pty.CloseMaster();
    auto end = std::chrono::steady_clock::now() + 2s;
    while (!comm.DeviceLost.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_TRUE(comm.DeviceLost.load());
    // The send thread still runs with the device gone, so this text must end up counted as a send
    // error.
    comm.SendText("01");
    std::this_thread::sleep_for(50ms);
    EXPECT_GE(queue.SendErrorCount.load(), 1);
    Close();
}

// The close command with both threads running leaves the terminal settings as the open found
// them (a raw far end with reads that wait for a byte, here), not the engine's own.
TEST_F(EndToEnd, CloseLeavesThePortAsItWasFound) {
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.SlaveKeeper(), &before), 0);
    Open();
    pty.Write("\x01");
    EXPECT_EQ(Collect(1, 2s).size(), 1u);
    termios open{};
    ASSERT_EQ(::tcgetattr(pty.SlaveKeeper(), &open), 0);
    // Shows that the open did change the settings; without this, the comparison after Close could
    // pass on a port never altered.
    EXPECT_NE(open.c_cc[VMIN], before.c_cc[VMIN]);
    Close();
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.SlaveKeeper(), &after), 0);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
}
