// The pass-through's grouping of chunks into lines, by the receive thread's rules.
#include "engine/ChunkGrouper.h"
#include "engine/ReceiveThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::ChunkGrouper;
using engine::TrafficLine;

namespace {

// Drives ChunkGrouper with made-up ticks, so time-outs are checked to the millisecond without
// waiting. The first test is a table: LinesOf feeds each case's steps to a fresh grouper, an empty
// step as CloseDue and any other as Add, and returns the closed lines' bytes. The second keeps one
// grouper through a longer sequence and also checks UntilDue, the stamp and CloseAll.
struct Step {
    uint32_t tick;
    std::string bytes; // empty: only a look at the time
};

struct Case {
    const char* name;
    port::CommTimeouts rules;
    std::vector<Step> steps;
    // A line still open after the last step is not listed: in the second case "cd" stays in the
    // grouper.
    std::vector<std::string> lines; // the bytes of the lines closed, in order
};

port::CommTimeouts Rules(uint32_t interval, uint32_t multiplier = 0, uint32_t constant = 0) {
    port::CommTimeouts rules;
    rules.ReadIntervalTimeout = interval;
    rules.ReadTotalTimeoutMultiplier = multiplier;
    rules.ReadTotalTimeoutConstant = constant;
    return rules;
}

std::vector<std::string> LinesOf(const Case& c) {
    ChunkGrouper grouper(engine::Direction::Sent, false, c.rules);
    std::vector<TrafficLine> lines;
    for (const Step& step : c.steps) {
        if (step.bytes.empty()) {
            grouper.CloseDue(step.tick, lines);
        } else {
            grouper.Add({reinterpret_cast<const uint8_t*>(step.bytes.data()), step.bytes.size()},
                        step.tick, {}, lines);
        }
    }
    std::vector<std::string> bytes;
    for (const TrafficLine& line : lines) {
        EXPECT_EQ(line.Way, engine::Direction::Sent);
        bytes.push_back(line.Data.Bytes);
    }
    return bytes;
}

} // namespace

TEST(ChunkGrouper, ClosesLinesByTheReceiveRules) {
    const std::string big(5000, 'x');
    // A time limit must be exceeded, not just reached. In the total time-out case three bytes
    // allow (3 + 1) x 1 + 10 = 14 ms from tick 100, so 114 closes nothing and 115 closes "abc"
    // before "d" starts a line. In the wrap case 0xFFFFFFF0 to 4 is 20 ms, still one line, and 25
    // is 21 ms after the last chunk.
    const Case cases[] = {
        {"chunks within the interval are one line; more than the interval after, it closes",
         Rules(20),
         {{100, "ab"}, {115, "cd"}, {135, ""}, {136, ""}},
         {"abcd"}},
        {"a chunk after the gap closes the line before it and starts the next",
         Rules(20),
         {{100, "ab"}, {150, "cd"}},
         {"ab"}},
        {"4096 bytes close a line at once", Rules(20), {{100, big}}, {big.substr(0, 4096)}},
        {"the total time-out ends a line that never falls quiet",
         Rules(0, 1, 10),
         {{100, "a"}, {105, "b"}, {110, "c"}, {114, ""}, {115, "d"}},
         {"abc"}},
        {"no grouping: every chunk is cut into lines of up to 10 bytes",
         Rules(engine::ReceiveThread::NoGrouping),
         {{100, "0123456789abc"}},
         {"0123456789", "abc"}},
        {"ticks that wrap", Rules(20), {{0xFFFFFFF0u, "ab"}, {4, "cd"}, {25, ""}}, {"abcd"}},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, including the direction check inside LinesOf.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LinesOf(c), c.lines);
    }
}

TEST(ChunkGrouper, TellsWhenTheNextLineIsDueAndStampsItsFirstChunk) {
    ChunkGrouper grouper(engine::Direction::Received, true, Rules(20, 2, 30));
    std::vector<TrafficLine> lines;
    EXPECT_EQ(grouper.UntilDue(0), ChunkGrouper::NothingDue);
    const uint8_t bytes[] = {0x01, 0xFF};
    grouper.Add({bytes, 1}, 1000, {1, 2, 3, 4}, lines);
    EXPECT_EQ(grouper.UntilDue(1000), 21u); // the interval: once more than 20 ms passed
    // With two bytes the total allows (2 + 1) x 2 + 30 = 36 ms, due at 1037, so the interval, due
    // at 1036, is still the nearer limit.
    grouper.Add({bytes + 1, 1}, 1015, {1, 2, 3, 19}, lines);
    EXPECT_EQ(grouper.UntilDue(1015), 21u); // the interval, from the last chunk
    grouper.Add({bytes, 1}, 1030, {1, 2, 3, 34}, lines);
    EXPECT_EQ(grouper.UntilDue(1030), 9u); // the total, (3 + 1) x 2 + 30 = 38 from 1000
    grouper.CloseDue(1038, lines);
    EXPECT_TRUE(lines.empty());
    grouper.CloseDue(1039, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Received());
    EXPECT_EQ(engine::FormatTrafficLine(lines[0]), "R[01:02:03.004]01 FF 01");
    EXPECT_EQ(grouper.UntilDue(2000), ChunkGrouper::NothingDue);

    // No time passes after this chunk, so it is CloseAll that closes it; the first line is still
    // in the vector, hence 2.
    grouper.Add({bytes, 1}, 3000, {}, lines);
    grouper.CloseAll(lines);
    EXPECT_EQ(lines.size(), 2u);
}
