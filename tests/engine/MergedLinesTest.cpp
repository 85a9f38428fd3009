// The merge of two listening ports' lines: each line held for a while after it is taken, the held
// lines handed out in stamp order, each port's in its own direction, everything at the end.
#include "engine/MergedLines.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Direction;
using engine::TrafficLine;

namespace {

struct Merge {
    testsupport::FakeClock clock{5000};
    engine::MergedLines merged;
    static constexpr uint32_t Hold = 60;

    // A line of bytes stamped now, then the clock moves on by `after` ms.
    TrafficLine Stamped(const std::string& bytes, uint32_t after) {
        TrafficLine line{Direction::Received, clock.LocalTimeOfDay(),
                         engine::TrafficData::Of(bytes, false)};
        clock.Advance(after);
        return line;
    }
    void Take(std::vector<TrafficLine> lines, Direction way) {
        merged.Hold(lines, way, clock.TickCount() + Hold);
        EXPECT_TRUE(lines.empty());
    }
    // a1, b1 and a2 stamped `gap` ms apart; a1 and a2 taken from the first port, b1 from the
    // second `later` ms after them.
    void TakeInterleaved(uint32_t gap, uint32_t later) {
        const TrafficLine a1 = Stamped("a1", gap);
        const TrafficLine b1 = Stamped("b1", gap);
        const TrafficLine a2 = Stamped("a2", 0);
        Take({a1, a2}, Direction::Received);
        clock.Advance(later);
        Take({b1}, Direction::Sent);
    }
    // What is handed out at this tick: the lines' bytes and directions ("R:a1 T:b1").
    std::string Out(bool all = false) {
        if (all) {
            merged.ReleaseAll();
        } else {
            merged.Release(clock.TickCount());
        }
        std::vector<TrafficLine> lines;
        merged.TakeLines(lines);
        std::string out;
        for (const TrafficLine& line : lines) {
            out += (out.empty() ? "" : " ") + std::string(line.Received() ? "R:" : "T:") +
                   line.Data.Bytes;
        }
        return out;
    }
};

} // namespace

// The second port's line is stamped between two lines of the first but taken after both: it still
// goes between them, each line once its hold is over and no earlier-stamped line waits before it.
TEST(MergedLines, HeldLinesGoOutInStampOrderOnceDue) {
    Merge m;
    const uint32_t firstDue = m.clock.TickCount() + 20 + Merge::Hold;
    m.TakeInterleaved(10, 15);
    EXPECT_EQ(m.merged.NextDue(), firstDue);
    EXPECT_EQ(m.Out(), "");

    m.clock.Advance(Merge::Hold - 16); // a1 and a2 due in 1 ms
    EXPECT_EQ(m.Out(), "");
    m.clock.Advance(1);
    EXPECT_EQ(m.Out(), "R:a1"); // a2 waits behind b1, which is due 15 ms later
    m.clock.Advance(14);
    EXPECT_EQ(m.Out(), "");
    m.clock.Advance(1);
    EXPECT_EQ(m.Out(), "T:b1 R:a2");
    EXPECT_TRUE(m.merged.Empty());
    EXPECT_FALSE(m.merged.NextDue());
}

// Lines with the same stamp keep the order they were taken in; a stamp just after midnight is
// later than one just before; a due tick past the wrap of the tick counter still comes.
TEST(MergedLines, EqualStampsMidnightAndTheTickWrap) {
    Merge m;
    m.clock.Set(0xFFFFFFF0u);
    m.clock.SetTimeOfDay(23, 59, 59, 990);
    const TrafficLine beforeMidnight = m.Stamped("late", 20);
    const TrafficLine afterMidnight = m.Stamped("next", 0); // 00:00:00.010
    const TrafficLine same = m.Stamped("same", 0);
    m.Take({afterMidnight}, Direction::Received);
    m.Take({beforeMidnight, same}, Direction::Sent);
    m.clock.Advance(Merge::Hold - 1); // past 2^32
    EXPECT_EQ(m.Out(), "");
    m.clock.Advance(1);
    EXPECT_EQ(m.Out(), "T:late R:next T:same");
}

// At the end of a run every held line goes out at once, in stamp order.
TEST(MergedLines, ReleaseAllFlushesEverythingInOrder) {
    Merge m;
    m.TakeInterleaved(5, 0);
    EXPECT_EQ(m.Out(), "");
    EXPECT_EQ(m.Out(true), "R:a1 T:b1 R:a2");
    EXPECT_EQ(m.Out(true), "");
}

TEST(MergedLines, TheHoldFollowsTheReadInterval) {
    const struct {
        uint32_t readInterval, hold;
    } cases[] = {{0, 50}, {10, 60}, {1000, 1050}, {5000, 1050}, {~0u, 50}};
    for (const auto& c : cases) {
        EXPECT_EQ(engine::ListenHold(c.readInterval), c.hold) << c.readInterval;
    }
}
