#include "support/EngineFixture.h"

#include <cstdint>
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
        EXPECT_EQ(lines[0], "T[" + text::FormatTimeOfDay(clock.LocalTimeOfDay()) + "]" + c.echo);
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
    SendPasses(3);
    EXPECT_EQ(line.Written(), "\x01\x02\x01");
    EXPECT_EQ(TakeData(), Strings({"01", "02", "01"}));
}

TEST_F(SendThread, FiveFailuresInARow) {
    std::vector<engine::UnsentText> told;
    comm.OnUnsent = [&](const engine::UnsentText& text) { told.push_back(text); };
    for (const char* text : {"01", "02", "03", "04", "05", "06", "07"}) {
        comm.SendText(text);
    }
    line.FailWrites(5);
    SendPasses(5);
    // No failed text reached the device: none is echoed or counted, each is told of.
    EXPECT_EQ(queue.SendErrorCount.load(), 5);
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(comm.TxCount.load(), 0u);
    ASSERT_EQ(told.size(), 5u);
    EXPECT_EQ(told[4].Shown, "05");
    EXPECT_EQ(told[4].Bytes, 1u);
    EXPECT_EQ(told[4].Taken, 0u);
    EXPECT_EQ(told[4].Reason, "write failed");
    EXPECT_EQ(comm.UnsentTexts.load(), 5u);
    EXPECT_EQ(comm.UnsentBytes.load(), 5u);
    // The sixth is written, echoed and counted, and resets the count.
    send.Pass();
    EXPECT_EQ(queue.SendErrorCount.load(), 0);
    EXPECT_EQ(TakeData(), Strings({"06"}));
    send.Pass();
    EXPECT_EQ(TakeData(), Strings({"07"}));
    EXPECT_EQ(line.Written(), "\x06\x07");
    EXPECT_EQ(comm.TxCount.load(), 2u);
    EXPECT_EQ(told.size(), 5u);
}

// A write that the write time-out ends short (the far end stopped reading): the echo shows, and
// TxCount counts, what the device took; the send failed, and the front end is told what did not
// go.
TEST_F(SendThread, EchoesAndCountsOnlyWhatTheDeviceTook) {
    std::vector<engine::UnsentText> told;
    comm.OnUnsent = [&](const engine::UnsentText& text) { told.push_back(text); };
    struct Case {
        uint8_t hexSend;
        std::string text;
        size_t room;
        std::string shown; // of the whole text
        std::string echo;  // "" for none
        std::string bytes; // taken
        uint64_t total;
    };
    const std::vector<Case> cases = {
        {1, "010203", 2, "01 02 03", "01 02", "\x01\x02", 3},
        {1, "0a 0b", 0, "0A 0B", "", "", 2},
        {0, "a\\rb", 2, "a\\rb", "a\\r", "a\r", 3},
        {0, "x\\n\\", 1, "x\\n\\", "x", "x", 3},
    };
    uint64_t unsentBytes = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        line.written.clear();
        comm.TxCount = 0;
        told.clear();
        queue.SendErrorCount = 0;
        comm.HexSend = c.hexSend;
        line.TakeAtMost(c.room);
        comm.SendText(c.text);
        send.Pass();
        EXPECT_EQ(TakeData(), c.echo.empty() ? Strings{} : Strings{c.echo});
        EXPECT_EQ(line.Written(), c.bytes);
        EXPECT_EQ(comm.TxCount.load(), c.bytes.size());
        EXPECT_EQ(queue.SendErrorCount.load(), 1);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].Shown, c.shown);
        EXPECT_EQ(told[0].Bytes, c.total);
        EXPECT_EQ(told[0].Taken, c.bytes.size());
        EXPECT_EQ(told[0].Reason, engine::TextWriteTimedOut);
        unsentBytes += c.total - c.bytes.size();
    }
    EXPECT_EQ(comm.UnsentTexts.load(), cases.size());
    EXPECT_EQ(comm.UnsentBytes.load(), unsentBytes);

    // Taken whole, a text is echoed whole and resets the failures.
    line.TakeAtMost(SIZE_MAX);
    told.clear();
    comm.SendText("41");
    send.Pass();
    EXPECT_EQ(TakeData(), Strings({"41"}));
    EXPECT_EQ(queue.SendErrorCount.load(), 0);
    EXPECT_TRUE(told.empty());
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

// A text goes out as it became when it was queued: a change of the send mode afterwards changes
// neither its bytes nor its echo, and no text checked at queueing is dropped at sending.
TEST_F(SendThread, ModeAtQueueingDecides) {
    comm.HexSend = 0;
    comm.SendText("zz");
    comm.SendText("4\\r");
    comm.HexSend = 1;
    comm.SendText("42 4a");
    comm.HexSend = 0;
    SendPasses(3);
    EXPECT_EQ(line.Written(), "zz4\rBJ");
    EXPECT_EQ(TakeData(), Strings({"zz", "4\\r", "42 4A"}));
    EXPECT_EQ(comm.TxCount.load(), 6u);
    EXPECT_EQ(queue.SendErrorCount.load(), 0);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST_F(SendThread, WriteGoesOutWithoutEchoWhenQueueMutexStaysTaken) {
    comm.SendText("41 42");
    {
        auto held = comm.HoldLineQueue();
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
    EXPECT_TRUE(TakeLines().empty()); // nothing reached a device
    EXPECT_EQ(comm.UnsentTexts.load(), 1u);
}
