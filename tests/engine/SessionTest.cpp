// The engine session on a fake device: what an opening gives the port and the engine, what a
// failed opening leaves alone, what closing undoes, and the figures of the status display. The
// threads really run here (on the system clock), since starting and stopping them is the
// session's job.

#include "engine/Session.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class SessionTest : public ::testing::Test {
protected:
    testsupport::FakeLine line;
    uint32_t readInterval = 20;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    engine::Session session{line.Factory(),
                            base::SystemClock(),
                            {readInterval, readTotalMultiplier, readTotalConstant}};
    engine::Connection& comm = session.Link();

    bool ThreadsRunning() { return session.Receiver().Running() && session.Sender().Running(); }
    bool ThreadsStopped() { return !session.Receiver().Running() && !session.Sender().Running(); }
};

port::LineSettings Line31250() {
    port::LineSettings line;
    line.DeviceName = "FAKE";
    line.BaudRate = port::BaudRateChoice::Custom;
    line.CustomBaudRate = 31250;
    line.Parity = port::ParityMode::Mark;
    line.DataBits = 7;
    line.StopBits = port::StopBitCount::OneAndHalf;
    line.Timeouts = {5, 1, 2, 30, 400};
    return line;
}

} // namespace

TEST_F(SessionTest, OpenGivesThePortTheLineAndStartsTheEngineAfresh) {
    session.Queue().SendErrorCount = 3;
    comm.RxCount = 7;
    comm.TxCount = 9;
    comm.UnsentTexts = 2;
    comm.UnsentBytes = 5;

    ASSERT_TRUE(session.Open(Line31250()));
    EXPECT_TRUE(session.IsOpen());
    EXPECT_EQ(line.openedName, "FAKE");
    EXPECT_EQ(line.dcb.BaudRate, 31250u);
    EXPECT_EQ(line.dcb.Parity, uint8_t(port::ParityMode::Mark));
    EXPECT_EQ(line.dcb.ByteSize, 7);
    EXPECT_EQ(line.dcb.StopBits, uint8_t(port::StopBitCount::OneAndHalf));
    EXPECT_EQ(line.timeouts, (port::CommTimeouts{5, 1, 2, 30, 400}));
    // Opened, then re-synced through byte size 5.
    EXPECT_EQ(line.appliedByteSizes, (std::vector<uint8_t>{7, 5, 7}));
    EXPECT_EQ(session.Queue().SendErrorCount.load(), 0);
    EXPECT_EQ(comm.RxCount.load(), 0u);
    EXPECT_EQ(comm.TxCount.load(), 0u);
    EXPECT_EQ(comm.UnsentTexts.load(), 0u);
    EXPECT_EQ(comm.UnsentBytes.load(), 0u);
    EXPECT_TRUE(ThreadsRunning());
}

TEST_F(SessionTest, AFailedOpenPassesTheEngineTextOnAndStartsNothing) {
    engine::Session refused(
        [](const std::string&) -> std::unique_ptr<port::SerialDevice> {
            throw port::SerialError(port::FailureKind::InUse, "busy");
        },
        base::SystemClock(), {readInterval, readTotalMultiplier, readTotalConstant});
    refused.Queue().SendErrorCount = 3;
    refused.Link().RxCount = 7;
    try {
        refused.Open(Line31250());
        ADD_FAILURE() << "no error raised";
    } catch (const engine::ConnectionError& error) {
        EXPECT_EQ(error.Text, engine::TextPortInUse);
    }
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_FALSE(refused.Receiver().Running() || refused.Sender().Running());
    EXPECT_EQ(refused.Queue().SendErrorCount.load(), 3);
    EXPECT_EQ(refused.Link().RxCount.load(), 7u);
}

TEST_F(SessionTest, CloseEmptiesTheQueueClosesThePortAndParksBothThreads) {
    comm.Monitoring = 0; // the send thread leaves the queue alone
    ASSERT_TRUE(session.Open(Line31250()));
    session.Queue().Add(*engine::SendDataOf("01", true));
    session.Queue().Add(*engine::SendDataOf("02", true));
    session.Close();
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(session.Queue().Size(), 0u);
    EXPECT_TRUE(ThreadsStopped());

    // Open again: the same session starts over.
    comm.Monitoring = 1;
    ASSERT_TRUE(session.Open(Line31250()));
    EXPECT_EQ(line.opens, 2);
    EXPECT_TRUE(ThreadsRunning());
}

TEST_F(SessionTest, StatusReadsTheEngineAtOneMoment) {
    engine::SessionStatus closed = session.Status();
    EXPECT_FALSE(closed.Open);

    ASSERT_TRUE(session.Open(Line31250()));
    comm.Monitoring = 0;
    session.Queue().Add(*engine::SendDataOf("01", true));
    session.Queue().Add(*engine::SendDataOf("02", true));
    session.Queue().SendErrorCount = 4;
    comm.TxCount = 12;
    comm.RxCount = 34;
    comm.UnsentTexts = 3;
    comm.UnsentBytes = 56;
    comm.Port.SetRtsControl(port::RtsMode::Disable);
    engine::SessionStatus status = session.Status();
    EXPECT_TRUE(status.Open);
    EXPECT_EQ(status.Waiting, 2u);
    EXPECT_EQ(status.SendErrorCount, 4);
    EXPECT_EQ(status.TxCount, 12u);
    EXPECT_EQ(status.RxCount, 34u);
    EXPECT_EQ(status.UnsentTexts, 3u);
    EXPECT_EQ(status.UnsentBytes, 56u);
    EXPECT_EQ(status.DtrControl, port::DtrMode::Enable);
    EXPECT_EQ(status.RtsControl, port::RtsMode::Disable);

    session.ResetCounters();
    EXPECT_EQ(session.Status().TxCount, 0u);
    EXPECT_EQ(session.Status().RxCount, 0u);
    EXPECT_EQ(session.Status().UnsentBytes, 0u);
}

// The counters start at 0 before the threads do, so a text waiting in the send queue when the
// port opens, sent on the send thread's first pass, is counted like every later one.
TEST(Session, ALineQueuedRightAtOpenIsCounted) {
    testsupport::FakeLine line;
    testsupport::FakeClock clock; // the passes do not sleep: the first one runs at once
    uint32_t interval = 20, multiplier = 0, constant = 0;
    engine::Session session(line.Factory(), clock, {interval, multiplier, constant});
    engine::Connection& comm = session.Link();
    std::vector<engine::TrafficLine> lines;
    for (int open = 0; open < 300; ++open) {
        SCOPED_TRACE(open);
        comm.TxCount = 7;
        session.Queue().Add(*engine::SendDataOf("0D 0A", true));
        ASSERT_TRUE(session.Open(Line31250()));
        lines.clear();
        // Waited for by time: a short sleep may not sleep at all (Windows sleeps whole ms).
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (lines.empty() && std::chrono::steady_clock::now() < end) {
            comm.TakeLines(lines);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].Data.Text(), "0D 0A");
        EXPECT_EQ(comm.TxCount.load(), 2u);
        session.Close();
    }
}

namespace {

// Takes lines until `count` are there or 5 s pass.
std::vector<engine::TrafficLine> TakeLines(engine::Session& session, std::size_t count) {
    std::vector<engine::TrafficLine> lines;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (lines.size() < count && std::chrono::steady_clock::now() < end) {
        session.TakeLines(lines);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return lines;
}

} // namespace

// The data modes as the session is told them: what a send text must be, what the device gets,
// and how a received line is shown.
TEST_F(SessionTest, TheHexModesDecideWhatIsSentAndHowReceivedBytesShow) {
    struct Case {
        bool hexReceive, hexSend;
        const char* sent;     // the text given to SendText
        const char* written;  // what the device got
        const char* received; // how the bytes "AB" show
    };
    const Case cases[] = {
        {true, true, "41 42", "AB", "41 42"},
        {false, false, "41 42", "41 42", "AB"},
        {true, false, "AB", "AB", "41 42"},
        {false, true, "0D", "\r", "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + (c.hexSend ? " hex send" : " character send"));
        session.SetHexModes(c.hexReceive, c.hexSend);
        ASSERT_TRUE(session.Open(Line31250()));
        session.SendText(c.sent);
        std::vector<engine::TrafficLine> sent = TakeLines(session, 1);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(line.Written(), c.written);
        line.Feed("AB");
        std::vector<engine::TrafficLine> received = TakeLines(session, 1);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_TRUE(received[0].Received());
        EXPECT_EQ(received[0].Data.Text(), c.received);
        session.Close();
        line.written.clear();
    }
    // Hex send refuses a text that is not hex pair text; character send takes it.
    session.SetHexModes(true, true);
    EXPECT_THROW(session.SendText("0G"), engine::ConnectionError);
    session.SetHexModes(true, false);
    EXPECT_NO_THROW(session.SendText("0G"));
}

// Paused, nothing is queued or sent and the texts already queued wait; the pause outlasts a
// close and an opening of the port.
TEST_F(SessionTest, APauseHoldsSendingAndOutlastsClosingThePort) {
    ASSERT_TRUE(session.Open(Line31250()));
    session.Pause(true);
    EXPECT_TRUE(session.Paused());
    session.SendText("01");
    EXPECT_EQ(session.Status().Waiting, 0u);
    session.Close();
    ASSERT_TRUE(session.Open(Line31250()));
    EXPECT_TRUE(session.Paused());
    session.Queue().Add(*engine::SendDataOf("02", true));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(line.Written(), "");
    EXPECT_TRUE(session.QueueHasRoom());
    session.ClearQueue();
    EXPECT_EQ(session.Status().Waiting, 0u);

    session.Pause(false);
    EXPECT_FALSE(session.Paused());
    session.SendText("03");
    ASSERT_EQ(TakeLines(session, 1).size(), 1u);
    EXPECT_EQ(line.Written(), "\x03");
}

TEST_F(SessionTest, QueueHasRoomUntilTheQueueIsFull) {
    session.Pause(true); // nothing leaves the queue
    for (std::size_t i = 0; i < engine::SendQueue::Capacity; ++i) {
        ASSERT_TRUE(session.QueueHasRoom());
        session.Queue().Add(*engine::SendDataOf("01", true));
    }
    EXPECT_FALSE(session.QueueHasRoom());
    session.ClearQueue();
    EXPECT_TRUE(session.QueueHasRoom());
}

// What the window shows and sets of the open port, and the device going away.
TEST_F(SessionTest, ThePortAsAFrontEndSeesIt) {
    const port::CommTimeouts timeouts{7, 3, 9, 11, 13};
    std::atomic<int> news{0};
    session.SetNewsHandler([&] { ++news; });     // before the port opens, as the threads call it
    EXPECT_FALSE(session.SetTimeouts(timeouts)); // a closed port refuses them
    ASSERT_TRUE(session.Open(Line31250()));
    EXPECT_EQ(session.DeviceName(), "FAKE");
    EXPECT_EQ(session.LineDescription(), Line31250().Description());
    EXPECT_TRUE(session.SetTimeouts(timeouts));
    EXPECT_EQ(line.timeouts, timeouts);

    line.appliedByteSizes.clear();
    session.Resync();
    EXPECT_EQ(line.appliedByteSizes, (std::vector<uint8_t>{5, 7}));

    EXPECT_FALSE(session.DeviceLost());
    line.SetLost();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!session.DeviceLost() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(session.DeviceLost());
    session.Close();
    EXPECT_GE(news.load(), 1); // the device going away is news
}
