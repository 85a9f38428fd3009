/*
 * Runs the send thread's pass by hand, so the queue, the bytes on the fake line, the echoed lines
 * and the counters can be checked at a known point. A text goes in through SendText; one pass
 * takes it, converts it by the current HexSend, echoes it as a "T" line and writes the bytes. The
 * error count left by earlier writes decides whether the next text is echoed.
 */
#include "EngineFixture.h"

#include <thread>

using Strings = std::vector<std::string>;

class SendThread : public EngineFixture {
protected:
    void SendPasses(int count) {
        for (int i = 0; i < count; ++i) {
            send.Pass();
        }
    }
};

TEST_F(SendThread, ConvertsEchoesAndWrites) {
    struct Case {
        uint8_t hexSend;
        std::string text;
        std::string echo;
        std::string bytes;
    };
    // Hex text is echoed in normalized pairs, ASCII text as typed: the three characters \rA are
    // echoed unchanged but go out as two bytes, so TxCount is 2.
    const std::vector<Case> cases = {
        {1, "0d0a", "0D 0A", "\r\n"}, {1, " 0 d0A ", "0D 0A", "\r\n"}, {0, "\\rA", "\\rA", "\rA"},
        {0, "ab\\", "ab\\", "ab\\"},  {0, "x\\ny", "x\\ny", "x\ny"},
    };
    for (const auto& c : cases) {
        line.written.clear();
        comm.TxCount = 0;
        comm.HexSend = c.hexSend;
        comm.SendText(c.text);
        send.Pass();
        Strings lines = TakeLines();
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(lines[0], "T[" + serial::FormatTimeOfDay(clock.LocalTimeOfDay()) + "]" + c.echo);
        EXPECT_EQ(line.Written(), c.bytes);
        EXPECT_EQ(comm.TxCount.load(), c.bytes.size());
    }
}

TEST_F(SendThread, OneTextPerPassInQueueOrder) {
    comm.SendText("01");
    comm.SendText("02");
    comm.SendText("01");
    send.Pass();
    EXPECT_EQ(line.Written(), "\x01");
    // Two texts are left for three passes; the last pass finds the queue empty and writes nothing.
    SendPasses(3);
    EXPECT_EQ(line.Written(), "\x01\x02\x01");
    EXPECT_EQ(TakeData(), Strings({"01", "02", "01"}));
}

TEST_F(SendThread, FiveFailuresInARow) {
    for (const char* text : {"01", "02", "03", "04", "05", "06", "07"}) {
        comm.SendText(text);
    }
    // The echo depends on the error count before the write: 0 for "01", then 1 to 4 for "02" to
    // "05".
    line.FailWrites(5);
    SendPasses(5);
    // Only the first failed text is echoed and counted.
    EXPECT_EQ(queue.SendErrorCount.load(), 5);
    EXPECT_EQ(TakeData(), Strings({"01"}));
    EXPECT_EQ(comm.TxCount.load(), 1u);
    // The sixth is written without echo (the count was still 5) and resets the count.
    send.Pass();
    EXPECT_EQ(queue.SendErrorCount.load(), 0);
    EXPECT_TRUE(TakeLines().empty());
    send.Pass();
    EXPECT_EQ(TakeData(), Strings({"07"}));
    // Failed texts are not tried again, so "01" to "05" are missing here.
    EXPECT_EQ(line.Written(), "\x06\x07");
    // TxCount goes with the echo, not the write: "01" and "07" make 2, though "06" reached the
    // line uncounted.
    EXPECT_EQ(comm.TxCount.load(), 2u);
}

TEST_F(SendThread, PausedMonitoringHoldsTheQueue) {
    comm.SendText("01");
    comm.SendText("02");
    comm.SendText("03");
    comm.Monitoring = 0;
    SendPasses(10);
    EXPECT_EQ(line.Written(), "");
    EXPECT_EQ(queue.Size(), 3u);
    comm.Monitoring = 1;
    SendPasses(3);
    EXPECT_EQ(line.Written(), "\x01\x02\x03");
}

TEST_F(SendThread, ModeAtTakingTimeDecides) {
    comm.HexSend = 0;
    comm.SendText("zz");
    comm.SendText("41");
    comm.HexSend = 1;
    SendPasses(2);
    // "zz" is no longer hex text: dropped without echo or error; "41" goes out as hex.
    EXPECT_EQ(line.Written(), "A");
    EXPECT_EQ(TakeData(), Strings({"41"}));
    EXPECT_EQ(queue.SendErrorCount.load(), 0);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(SendThread, WriteGoesOutWithoutEchoWhenQueueMutexStaysTaken) {
    comm.SendText("41 42");
    {
        auto held = comm.HoldLineQueue();
        // This thread holds the lock, so the pass needs another one. Joining inside the block
        // keeps the lock held until the pass ends; a pass that waited for it without limit would
        // hang here.
        std::thread worker([&] { send.Pass(); });
        worker.join();
    }
    EXPECT_EQ(line.Written(), "AB");
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(comm.TxCount.load(), 0u);
}

TEST_F(SendThread, WriteToClosedPortCountsAnError) {
    comm.ClosePort();
    comm.SendText("01");
    send.Pass();
    EXPECT_EQ(queue.SendErrorCount.load(), 1);
    EXPECT_EQ(TakeData(), Strings({"01"})); // echoed before the write failed
}
