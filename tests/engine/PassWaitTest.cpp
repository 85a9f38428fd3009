// The running receive thread waits between passes instead of passing every millisecond. The
// passes it leaves out must change nothing: the lines are the same, stamps included, as with a
// pass every millisecond. And the front end hears of new lines once per batch, not per line.

#include "engine/Session.h"
#include "support/EngineFixture.h"

#include <chrono>
#include <thread>

using Strings = std::vector<std::string>;

namespace {

// One connection and receive thread on a fake clock and device of its own.
struct Rig {
    Rig(uint32_t interval, uint32_t multiplier, uint32_t constant)
        : readInterval(interval), readTotalMultiplier(multiplier), readTotalConstant(constant) {
        comm.Port.SetDeviceName("FAKE");
        comm.OpenPort();
    }
    uint32_t Elapsed() { return clock.TickCount() - Start; }

    static constexpr uint32_t Start = 5000;
    testsupport::FakeClock clock{Start};
    testsupport::FakeLine line;
    engine::SendQueue queue;
    engine::Connection comm{queue, line.Factory()};
    uint32_t readInterval;
    uint32_t readTotalMultiplier;
    uint32_t readTotalConstant;
    engine::ReceiveThread receive{comm, clock, readInterval, readTotalMultiplier,
                                  readTotalConstant};
};

struct Arrival {
    uint32_t at; // ms after the start
    std::string bytes;
};

struct Outcome {
    std::vector<engine::TrafficLine> lines;
    int passes = 0;
};

// Feeds every arrival due by now.
void FeedDue(Rig& rig, const std::vector<Arrival>& arrivals, size_t& next) {
    for (; next < arrivals.size() && arrivals[next].at <= rig.Elapsed(); ++next) {
        rig.line.Feed(arrivals[next].bytes);
    }
}

// A pass every millisecond, as the thread of old ran.
Outcome EveryMillisecond(Rig& rig, const std::vector<Arrival>& arrivals, uint32_t end) {
    Outcome run;
    size_t next = 0;
    while (rig.Elapsed() < end) {
        FeedDue(rig, arrivals, next);
        rig.receive.Pass();
        ++run.passes;
    }
    rig.comm.TakeLines(run.lines);
    return run;
}

// A pass when the wait ends: after NextWait, or as input arrives (or at once while some waits). A
// wait of s ms is s - 1 ms on the clock plus the 1 ms sleep of Pass.
Outcome Waiting(Rig& rig, const std::vector<Arrival>& arrivals, uint32_t end) {
    Outcome run;
    size_t next = 0;
    while (rig.Elapsed() < end) {
        uint32_t wait = std::max(rig.receive.NextWait(), 1u);
        if (next < arrivals.size()) {
            wait = std::min(wait, arrivals[next].at + 1 - rig.Elapsed());
        }
        if (rig.line.InputLeft() != 0) {
            wait = 1; // bytes still wait: the device is ready at once
        }
        rig.clock.Advance(wait - 1);
        FeedDue(rig, arrivals, next);
        rig.receive.Pass();
        ++run.passes;
    }
    rig.comm.TakeLines(run.lines);
    return run;
}

} // namespace

TEST(PassWait, WaitingGivesTheLinesOfAPassEveryMillisecond) {
    struct Case {
        const char* name;
        uint32_t interval, multiplier, constant;
        std::vector<Arrival> arrivals;
    };
    std::vector<Arrival> stream; // a byte every 7 ms for 300 ms
    for (uint32_t at = 0; at < 300; at += 7) {
        stream.push_back({at, "s"});
    }
    const std::vector<Case> cases = {
        // Gaps just under, at and just over the interval.
        {"interval", 20, 0, 0, {{0, "ab"}, {20, "c"}, {41, "d"}, {63, "e"}, {150, "fgh"}}},
        {"total constant", 0, 0, 100, stream},
        {"total multiplier", 0, 10, 0, stream},
        {"interval and constant", 20, 0, 50, stream},
        {"only the cut", 0, 0, 0, {{0, std::string(5000, 'x')}, {30, "y"}}},
        {"no grouping", engine::ReceiveThread::NoGrouping, 0, 0, {{0, "0123456789abcde"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig everyMs(c.interval, c.multiplier, c.constant);
        Rig waiting(c.interval, c.multiplier, c.constant);
        everyMs.comm.HexReceive = 0;
        waiting.comm.HexReceive = 0;
        const Outcome a = EveryMillisecond(everyMs, c.arrivals, 700);
        const Outcome b = Waiting(waiting, c.arrivals, 700);
        EXPECT_FALSE(a.lines.empty());
        EXPECT_EQ(b.lines, a.lines);
        EXPECT_EQ(waiting.comm.RxCount.load(), everyMs.comm.RxCount.load());
        EXPECT_LT(b.passes * 3, a.passes);
    }
}

TEST(PassWait, NextWaitIsTheFirstMomentARuleCanFire) {
    Rig rig(20, 0, 0);
    rig.receive.Pass();
    // Nothing gathered: only the modem poll is due, on the 201st pass.
    EXPECT_EQ(rig.receive.NextWait(), 200u);
    rig.line.Feed("\x01");
    rig.receive.Pass();
    EXPECT_EQ(rig.receive.NextWait(), 21u); // more than 20 ms after the byte
    rig.clock.Advance(15);
    EXPECT_EQ(rig.receive.NextWait(), 6u);
    rig.clock.Advance(6);
    EXPECT_EQ(rig.receive.NextWait(), 0u);

    // The line's total time-out, (bytes + 1) x multiplier + constant, when it comes first.
    rig.readTotalMultiplier = 2;
    rig.readTotalConstant = 3;
    rig.line.Feed("\x02");
    rig.receive.Pass(); // closes the old line, then a new one starts with this pass's read
    rig.receive.Pass();
    EXPECT_EQ(rig.comm.RxCount.load(), 1u);
    ASSERT_EQ(rig.receive.Pending.load(), 1u);
    EXPECT_EQ(rig.receive.NextWait(), 8u); // (1 + 1) x 2 + 3 = 7 ms, exceeded after 8

    // No interval and no totals: only the 4096-byte cut closes the line, so the modem decides.
    rig.readInterval = 0;
    rig.readTotalMultiplier = 0;
    rig.readTotalConstant = 0;
    EXPECT_EQ(rig.receive.NextWait(), 197u);
}

TEST_F(EngineFixture, FrontEndHearsOfLinesOncePerBatchAndOfAVanishedDevice) {
    int news = 0;
    comm.OnNews = [&news] { ++news; };
    comm.HexReceive = 0;
    line.Feed("a");
    ReceivePasses(30);
    EXPECT_EQ(news, 1);
    line.Feed("b");
    ReceivePasses(30);
    comm.SendText("01");
    send.Pass();
    EXPECT_EQ(news, 1); // the queue was not empty: the front end has yet to come
    EXPECT_EQ(TakeLines().size(), 3u);
    line.Feed("c");
    ReceivePasses(30);
    EXPECT_EQ(news, 2);

    // A take that cannot have the queue in time tells again, so the lines are fetched later.
    {
        auto held = comm.HoldLineQueue();
        std::thread taker([&] { TakeLines(); });
        taker.join();
    }
    EXPECT_EQ(news, 3);
    EXPECT_EQ(TakeData(), Strings({"c"}));

    line.SetLost();
    ReceivePasses(5);
    EXPECT_EQ(news, 4);
    EXPECT_TRUE(comm.DeviceLost.load());
}

TEST(PassWait, IdleRunningThreadWaitsInsteadOfPassing) {
    using namespace std::chrono_literals;
    testsupport::FakeLine line;
    uint32_t readInterval = 20, readTotalMultiplier = 0, readTotalConstant = 0;
    engine::Session session(line.Factory(), base::SystemClock(),
                            {readInterval, readTotalMultiplier, readTotalConstant});
    port::LineSettings settings;
    settings.DeviceName = "FAKE";
    ASSERT_TRUE(session.Open(settings));
    std::this_thread::sleep_for(300ms);
    {
        std::lock_guard lock(line.mutex);
        // A wait per modem poll (every 201 ms), not a pass per millisecond.
        EXPECT_LE(line.waits, 4);
    }
    // Input ends the wait: the burst becomes a line once the interval has passed.
    line.Feed("\x01\x02");
    std::vector<engine::TrafficLine> lines;
    const auto end = std::chrono::steady_clock::now() + 3s;
    while (lines.empty() && std::chrono::steady_clock::now() < end) {
        session.Link().TakeLines(lines);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Data.Text(), "01 02");
    session.Close(); // returns at once: Stop wakes the waiting threads
}
