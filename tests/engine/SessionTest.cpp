// The engine session on a fake device: what an opening gives the port and the engine, what a
// failed opening leaves alone, what closing undoes, and the figures of the status display. The
// threads really run here (on the system clock), since starting and stopping them is the
// session's job.

#include "engine/Session.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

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
