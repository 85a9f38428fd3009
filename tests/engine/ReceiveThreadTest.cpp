#include "support/EngineFixture.h"

#include <cstring>
#include <thread>

using Strings = std::vector<std::string>;

class Receiver : public EngineFixture, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        clock.Set(GetParam());
        EngineFixture::SetUp();
    }

    // Two bursts `gap` ms apart, then silence; returns the data of the lines.
    Strings TwoBursts(int gap) {
        line.Feed("\x01\x02");
        ReceivePasses(gap);
        line.Feed("\x03");
        ReceivePasses(60);
        return TakeData();
    }
};

// Start ticks: an ordinary one and one that wraps 5 ms into the line.
INSTANTIATE_TEST_SUITE_P(Ticks, Receiver, ::testing::Values(1000u, 0xFFFFFFFAu));

TEST_P(Receiver, BurstClosesOnFirstPassAfterReadInterval) {
    line.Feed("\x01\x02\x03");
    // Gathered on the first pass; a line closes once more than 20 ms passed since then.
    ReceivePasses(21);
    EXPECT_TRUE(TakeLines().empty());
    receive.Pass();
    Strings lines = TakeLines();
    ASSERT_EQ(lines.size(), 1u);
    uint32_t stampTick = GetParam() + 22;
    EXPECT_EQ(lines[0], "R[" + text::FormatTimeOfDay(clock.LocalTimeOfDay()) + "]01 02 03");
    EXPECT_EQ(clock.TickCount(), stampTick);
    EXPECT_EQ(comm.RxCount.load(), 3u);
    EXPECT_EQ(receive.Pending.load(), 0u);
}

TEST_P(Receiver, BurstsTenMsApartJoinThirtyMsApartSplit) {
    EXPECT_EQ(TwoBursts(10), Strings({"01 02 03"}));
    EXPECT_EQ(TwoBursts(30), Strings({"01 02", "03"}));
}

TEST_P(Receiver, ReadTotalConstantCutsAStreamAfterItsFirstByte) {
    readInterval = 0;
    readTotalConstant = 100;
    comm.HexReceive = 0;
    for (int pass = 0; pass < 150; ++pass) {
        line.Feed("x");
        receive.Pass();
    }
    Strings data = TakeData();
    ASSERT_FALSE(data.empty());
    // First byte on pass 1; the pass 101 ms later closes the line before reading.
    EXPECT_EQ(data[0].size(), 101u);
}

TEST_P(Receiver, ReadTotalMultiplierGrowsWithTheLine) {
    readInterval = 0;
    readTotalMultiplier = 10;
    line.Feed("\x01\x02");
    ReceivePasses(31); // (2 + 1) x 10 ms have not yet been exceeded
    EXPECT_TRUE(TakeLines().empty());
    receive.Pass();
    EXPECT_EQ(TakeData(), Strings({"01 02"}));
}

TEST_P(Receiver, NoGroupingReadsAtMostTenBytesPerPass) {
    readInterval = engine::ReceiveThread::NoGrouping;
    comm.HexReceive = 0;
    line.Feed("abcdefghijklmnopqrstuvwxy");
    ReceivePasses(4);
    EXPECT_EQ(TakeData(), Strings({"abcdefghij", "klmnopqrst", "uvwxy"}));
    EXPECT_EQ(comm.RxCount.load(), 25u);
}

// Switching to no grouping finishes the line being gathered as a line of its own, whether or
// not new bytes are waiting; nothing gathered is overwritten.
TEST_F(EngineFixture, SwitchToNoGroupingKeepsTheHalfGatheredLine) {
    comm.HexReceive = 0;
    for (const char* arriving : {"C", ""}) {
        SCOPED_TRACE(arriving);
        readInterval = 20;
        line.Feed("AB");
        receive.Pass();
        readInterval = engine::ReceiveThread::NoGrouping;
        line.Feed(arriving);
        receive.Pass();
        Strings expected = {"AB"};
        if (*arriving) {
            expected.push_back(arriving);
        }
        EXPECT_EQ(TakeData(), expected);
        EXPECT_EQ(comm.RxCount.exchange(0), 2u + std::strlen(arriving));
    }
}

// Another reader of the device may take the bytes the driver reported before the engine reads
// them: the read brings nothing, the port stays open and the line goes on.
TEST_F(EngineFixture, ReportedBytesThatNeverComeEndThePassOnly) {
    line.Feed("\x01\x02");
    receive.Pass();
    line.ReportTaken(3);
    receive.Pass();
    EXPECT_EQ(line.reads, 2);
    EXPECT_FALSE(comm.DeviceLost.load());
    EXPECT_TRUE(comm.Port.Connected());
    line.Feed("\x03");
    ReceivePasses(30);
    EXPECT_EQ(TakeData(), Strings({"01 02 03"}));
    EXPECT_EQ(comm.RxCount.load(), 3u);
}

TEST_F(EngineFixture, ContinuousStreamIsCutAt4096Bytes) {
    comm.HexReceive = 0;
    for (int pass = 0; pass < 100; ++pass) {
        line.Feed(std::string(100, 'z'));
        receive.Pass();
    }
    ReceivePasses(30);
    Strings data = TakeData();
    ASSERT_EQ(data.size(), 3u);
    EXPECT_EQ(data[0].size(), 4096u);
    EXPECT_EQ(data[1].size(), 4096u);
    EXPECT_EQ(data[2].size(), 10000u - 2 * 4096u);
    EXPECT_EQ(comm.RxCount.load(), 10000u);
}

// One read takes all the device holds: what the line has no room for waits in the read-ahead
// and starts the next line on the next pass, in order and with the same stamps as if the pass
// had read it from the device then. Bytes that come meanwhile follow it.
TEST_F(EngineFixture, ABurstLongerThanALineIsReadOnceAndCutAsBefore) {
    comm.HexReceive = 0;
    std::string burst;
    for (int i = 0; i < 5000; ++i) {
        burst += char('a' + i % 26);
    }
    line.Feed(burst);
    receive.Pass();
    EXPECT_EQ(line.reads, 1);
    EXPECT_EQ(TakeLines(), Strings({"R[" + text::FormatTimeOfDay(clock.LocalTimeOfDay()) + "]" +
                                    burst.substr(0, 4096)}));
    receive.Pass(); // the rest, from the read-ahead
    EXPECT_EQ(line.reads, 1);
    EXPECT_EQ(receive.Pending.load(), 5000u - 4096u);
    line.Feed("0123");
    ReceivePasses(21); // 20 ms after the last bytes came: the line is still open
    EXPECT_TRUE(TakeLines().empty());
    receive.Pass();
    EXPECT_EQ(TakeLines(), Strings({"R[" + text::FormatTimeOfDay(clock.LocalTimeOfDay()) + "]" +
                                    burst.substr(4096) + "0123"}));
    EXPECT_EQ(comm.RxCount.load(), 5004u);
}

// A resync purges the driver's queue; bytes already read ahead from before it go too.
TEST_F(EngineFixture, ResyncDropsWhatWaitsInTheReadAhead) {
    comm.HexReceive = 0;
    line.Feed(std::string(4096 + 10, 's'));
    receive.Pass();
    engine::ResyncPort(comm, receive);
    line.Feed("new");
    ReceivePasses(30);
    Strings data = TakeData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], std::string(4096, 's'));
    EXPECT_EQ(data[1], "new");
}

TEST_F(EngineFixture, CharacterModeKeepsControlBytes) {
    comm.HexReceive = 0;
    line.Feed("\x41\x0D\x42");
    ReceivePasses(30);
    EXPECT_EQ(TakeData(), Strings({"A\rB"}));
}

TEST_F(EngineFixture, PausedMonitoringReadsAndDropsUncounted) {
    comm.Monitoring = 0;
    line.Feed("\x01\x02");
    ReceivePasses(30);
    EXPECT_EQ(line.InputLeft(), 0u); // read, so the driver queue cannot overflow
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(comm.RxCount.load(), 0u);
    comm.Monitoring = 1;
    line.Feed("\x03");
    ReceivePasses(30);
    EXPECT_EQ(TakeData(), Strings({"03"}));
    EXPECT_EQ(comm.RxCount.load(), 1u);
}

TEST_F(EngineFixture, TimingSettingsTakeEffectOnTheNextPass) {
    line.Feed("\x01");
    ReceivePasses(15);
    readInterval = 10; // already 14 ms since the byte
    receive.Pass();
    EXPECT_EQ(TakeData(), Strings({"01"}));
}

// A poll that finds the lines changed tells the front end (its lamps show them); one that finds
// them as they were, or fails, does not.
TEST_F(EngineFixture, ModemLinesArePolledEvery201stPass) {
    int news = 0;
    comm.OnNews = [&news] { ++news; };
    line.modemStatus = port::MS_CTS_ON | port::MS_RLSD_ON;
    ReceivePasses(200);
    EXPECT_EQ(comm.CtsOn.load(), 0);
    receive.Pass();
    EXPECT_EQ(comm.CtsOn.load(), 1);
    EXPECT_EQ(comm.DsrOn.load(), 0);
    EXPECT_EQ(comm.RlsdOn.load(), 1);
    EXPECT_EQ(news, 1);
    ReceivePasses(201);
    EXPECT_EQ(news, 1);
    // A failed poll leaves the flags as they were.
    line.modemStatus = 0;
    line.modemReport = port::ModemReport::Failed;
    ReceivePasses(201);
    EXPECT_EQ(comm.CtsOn.load(), 1);
    EXPECT_EQ(news, 1);
    line.modemReport = port::ModemReport::Lines;
    ReceivePasses(201);
    EXPECT_EQ(comm.CtsOn.load(), 0);
    EXPECT_EQ(news, 2);
}

// Every opening starts with the lines unknown and has them read on the receive thread's first
// pass; a device that cannot report them leaves them unknown, not as the last device had them.
TEST_F(EngineFixture, ModemLinesAreReadAfreshAtEveryOpening) {
    using port::ModemReport;
    constexpr uint32_t allOn = port::MS_CTS_ON | port::MS_DSR_ON | port::MS_RLSD_ON;
    struct Case {
        const char* what;
        ModemReport report;
        uint32_t status;
        bool known;
        uint8_t cts, dsr, rlsd;
    };
    const Case cases[] = {
        {"lines", ModemReport::Lines, port::MS_DSR_ON, true, 0, 1, 0},
        {"no lines to report", ModemReport::NotReported, allOn, false, 0, 0, 0},
        {"a failed reading", ModemReport::Failed, allOn, false, 0, 0, 0},
    };
    const auto lines = [&] {
        return std::vector<int>{comm.ModemKnown.load(), comm.CtsOn.load(), comm.DsrOn.load(),
                                comm.RlsdOn.load()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The device before: every line on, as the loopback plug with DTR and RTS up.
        line.modemReport = ModemReport::Lines;
        line.modemStatus = allOn;
        engine::ResyncPort(comm, receive);
        receive.Pass();
        ASSERT_EQ(lines(), (std::vector<int>{1, 1, 1, 1}));
        comm.ClosePort();

        line.modemReport = c.report;
        line.modemStatus = c.status;
        comm.OpenPort();
        EXPECT_EQ(lines(), (std::vector<int>{0, 0, 0, 0}));
        engine::ResyncPort(comm, receive);
        receive.Pass();
        EXPECT_EQ(lines(), (std::vector<int>{c.known, c.cts, c.dsr, c.rlsd}));
    }
}

TEST_F(EngineFixture, LineIsDroppedWhenQueueMutexStaysTaken) {
    line.Feed("\x01");
    receive.Pass();
    clock.Advance(50);
    {
        auto held = comm.HoldLineQueue();
        std::thread worker([&] { receive.Pass(); });
        worker.join();
    }
    EXPECT_TRUE(TakeLines().empty());
    EXPECT_EQ(comm.RxCount.load(), 0u);
    EXPECT_EQ(receive.Pending.load(), 0u);
}

TEST_F(EngineFixture, VanishedDeviceShowsWhatArrivedThenStaysIdle) {
    line.Feed("\x01\x02");
    receive.Pass();
    line.SetLost();
    receive.Pass();
    EXPECT_TRUE(comm.DeviceLost.load());
    EXPECT_EQ(TakeData(), Strings({"01 02"}));
    int reads = line.reads;
    ReceivePasses(500);
    EXPECT_EQ(line.reads, reads);
    // Close and open again once the device is back.
    comm.ClosePort();
    comm.OpenPort();
    EXPECT_FALSE(comm.DeviceLost.load());
    line.Feed("\x03");
    ReceivePasses(30);
    EXPECT_EQ(TakeData(), Strings({"03"}));
}
