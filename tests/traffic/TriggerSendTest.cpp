// The timing and receive triggers inside the pump tick, on the fake clock: when they fire, what
// they send, and how a line that cannot be sent disarms them.

#include "TriggerFixture.h"
#include "traffic/SendingSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Sending;
using testsupport::TriggerTest;

namespace {

// Every field periodic and trigger sending use comes over from the record, each from its own
// place (distinct values, so a field read from its neighbour shows).
TEST(SendingSettings, TheCopiesTakeEveryFieldFromTheRecord) {
    SettingsRecord record{};
    record.PeriodicLineMode = 2;
    record.PeriodicFixedLine = 3;
    record.PeriodicRangeFrom = 4;
    record.PeriodicRangeTo = 5;
    record.PeriodicInterval = 6;
    record.TimingTriggerEnabled = 1;
    record.TriggerTime = 45000.5;
    record.TimingLineMode = 7;
    record.TimingFixedLine = 8;
    record.TimingRangeFrom = 9;
    record.TimingRangeTo = 10;
    record.TimingInterval = 11;
    record.ReceiveTriggerEnabled = 1;
    for (int row = 0; row < 10; ++row)
        record.TriggerList[row] = {100 + row, 200 + row};
    record.TriggerDelay = 12;

    const traffic::PeriodicSendSettings periodic = traffic::PeriodicSendSettingsOf(record);
    EXPECT_EQ(periodic.LineMode, 2u);
    EXPECT_EQ(periodic.FixedLine, 3);
    EXPECT_EQ(periodic.RangeFrom, 4);
    EXPECT_EQ(periodic.RangeTo, 5);
    EXPECT_EQ(periodic.Interval, 6);

    const traffic::TriggerSendSettings trigger = traffic::TriggerSendSettingsOf(record);
    EXPECT_TRUE(trigger.TimingEnabled);
    EXPECT_EQ(trigger.TriggerTime, 45000.5);
    EXPECT_EQ(trigger.TimingLineMode, 7);
    EXPECT_EQ(trigger.TimingFixedLine, 8);
    EXPECT_EQ(trigger.TimingRangeFrom, 9);
    EXPECT_EQ(trigger.TimingRangeTo, 10);
    EXPECT_EQ(trigger.TimingInterval, 11);
    EXPECT_TRUE(trigger.ReceiveEnabled);
    for (int row = 0; row < 10; ++row) {
        EXPECT_EQ(trigger.TriggerList[std::size_t(row)].RecLine, 100 + row);
        EXPECT_EQ(trigger.TriggerList[std::size_t(row)].TrigLine, 200 + row);
    }
    EXPECT_EQ(trigger.TriggerDelay, 12);

    record.TimingTriggerEnabled = 0;
    record.ReceiveTriggerEnabled = 0;
    EXPECT_FALSE(traffic::TriggerSendSettingsOf(record).TimingEnabled);
    EXPECT_FALSE(traffic::TriggerSendSettingsOf(record).ReceiveEnabled);
}

TEST(TriggerTime, TimeOfDayOfADateTimeAndBack) {
    struct Case {
        double dateTime;
        int hour, minute, second;
    };
    const Case cases[] = {
        {0.0, 0, 0, 0},          {45000.5, 12, 0, 0}, {45000.0 + 86399.0 / 86400, 23, 59, 59},
        {-1.25, 6, 0, 0}, // 29 December 1899, 06:00: the fraction still counts up
        {0.9999999999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime);
        const base::TimeOfDay t = traffic::TimeOfDayOfDateTime(c.dateTime);
        EXPECT_EQ(t.Hour, c.hour);
        EXPECT_EQ(t.Minute, c.minute);
        EXPECT_EQ(t.Second, c.second);
    }
    // The picker replaces the time of day and keeps the day.
    EXPECT_DOUBLE_EQ(traffic::DateTimeWithTime(45000.75, 12, 0, 0), 45000.5);
    EXPECT_DOUBLE_EQ(traffic::DateTimeWithTime(-1.25, 18, 0, 0), -1.75);
    const base::TimeOfDay back =
        traffic::TimeOfDayOfDateTime(traffic::DateTimeWithTime(45000.0, 7, 8, 9));
    EXPECT_EQ(back.Hour * 10000 + back.Minute * 100 + back.Second, 70809);
}

TEST_F(TriggerTest, TimingTriggerSendsAFixedLineOnceADayAnIntervalAfterItsSecond) {
    TimingTrigger(12, 0, 0, 1, 500);
    settings.TimingFixedLine = 3;
    Arm();
    clock.SetTimeOfDay(11, 59, 59);
    EXPECT_EQ(RunFor(3000), (std::vector<Sending>{{"12:00:00.500", "03"}}));
    // Nothing for the rest of the day; the same moment the next day sends again.
    EXPECT_TRUE(RunFor(86400000 - 3000, 1000).empty());
    EXPECT_EQ(RunFor(3000), (std::vector<Sending>{{"12:00:00.500", "03"}}));
}

TEST_F(TriggerTest, TimingTriggerSendsItsRangeOnceOneIntervalApart) {
    struct Case {
        const char* name;
        int hour, minute, second; // trigger time
        int interval;
        int32_t from, to;
        uint32_t startTick; // the tick counter when the clock shows one second before
        std::vector<Sending> sent;
    };
    const Case cases[] = {
        {"range",
         12,
         0,
         0,
         1000,
         2,
         4,
         1000,
         {{"12:00:01.000", "02"}, {"12:00:02.000", "03"}, {"12:00:03.000", "04"}}},
        {"across midnight",
         23,
         59,
         59,
         600,
         1,
         3,
         1000,
         {{"23:59:59.600", "01"}, {"00:00:00.200", "02"}, {"00:00:00.800", "03"}}},
        // The tick counter wraps 256 ms into the trigger second.
        {"across a tick wrap",
         12,
         0,
         0,
         200,
         1,
         3,
         0xFFFFFF00u - 1000,
         {{"12:00:00.200", "01"}, {"12:00:00.400", "02"}, {"12:00:00.600", "03"}}},
        {"start above end", 12, 0, 0, 100, 4, 2, 1000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimingTrigger(c.hour, c.minute, c.second, 2, c.interval);
        settings.TimingRangeFrom = c.from;
        settings.TimingRangeTo = c.to;
        Arm();
        clock.Set(c.startTick);
        const int before = (c.hour * 3600 + c.minute * 60 + c.second + 86399) % 86400;
        clock.SetTimeOfDay(before / 3600, before / 60 % 60, before % 60);
        EXPECT_EQ(RunFor(6000), c.sent);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(TriggerTest, TimingTriggerSendsTheCaretLineAndStandsStillWhilePaused) {
    TimingTrigger(8, 30, 0, 0, 20);
    Arm();
    sendEdit.SetCaretPosition(sendEdit.LineStart(1));
    // Paused into the trigger second: the machine stands still and fires once monitoring resumes.
    clock.SetTimeOfDay(8, 29, 59, 900);
    comm.Monitoring = 0;
    EXPECT_TRUE(RunFor(600, 10).empty());
    comm.Monitoring = 1;
    engine.Pump().WakePump(); // as the window does when the pause ends
    EXPECT_EQ(RunFor(1000, 10), (std::vector<Sending>{{"08:30:00.530", "02"}}));

    // Disarmed, or with its own switch off in the copy, it never fires.
    engine.Triggers().SetArmed(false);
    clock.SetTimeOfDay(8, 29, 59, 900);
    EXPECT_TRUE(RunFor(1500, 10).empty());
    settings.TimingTriggerEnabled = 0;
    settings.ReceiveTriggerEnabled = 1;
    Arm();
    clock.SetTimeOfDay(8, 29, 59, 900);
    EXPECT_TRUE(RunFor(1500, 10).empty());
}

TEST_F(TriggerTest, ReceiveTriggerAnswersAMatchingReceivedLineAfterItsDelay) {
    struct Case {
        const char* editorLine1; // the line row 1 waits for
        const char* received;    // as the receive view shows it
        bool answered;
        bool characters = false; // received in character mode
    };
    // Blanks count nowhere, nor the case of letters: hex data is answered by the line's hex
    // digits, data shown as characters by the line's characters.
    const Case cases[] = {
        {"01 03", "01 03", true},      {"0103", "01 03", true},
        {"01  03", "01 03", true},     {"01 0a", "01 0A", true},
        {" 01 03 ", "01 03", true},    {"0 103", "01 03", true},
        {"01 03", "01 04", false},     {"01 03", "01 03 04", false},
        {"01 0", "01 03", false},      {"zz", "01", false},
        {"AB C", "ab c", true, true},  {"abc", "ab c", true, true},
        {"abd", "ab c", false, true},  {"ab", "ab c", false, true},
        {"0103", "01 03", true, true}, {"01 03", "01 03!", false, true},
    };
    settings.ReceiveTriggerEnabled = 1;
    settings.TriggerList[0] = {1, 2};
    settings.TriggerDelay = 50;
    Arm();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.editorLine1) + " / " + c.received);
        SetSendText(std::string(c.editorLine1) + "\rAA BB");
        settings.AsciiReceive = c.characters;
        ApplyDisplay();
        QueueReceived({12, 0, 0, 0}, c.received);
        Pump();
        EXPECT_TRUE(RunFor(49).empty());
        EXPECT_EQ(RunFor(100).size(), c.answered ? 1u : 0u);
    }
    SetSendText("01 03\rAA BB");
    settings.AsciiReceive = 0;
    ApplyDisplay();
    QueueReceived({12, 0, 0, 0}, "01 03");
    Pump();
    clock.Advance(50);
    Pump();
    EXPECT_EQ(Sent(), std::vector<std::string>{"AA BB"});
    EXPECT_EQ(engine.Triggers().MatchedRow(), 1);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TriggerTest, ReceiveTriggerComparesOnlyTheTicksLastReceivedLine) {
    SetSendText("01 03\r0A\r05\r0B");
    settings.ReceiveTriggerEnabled = 1;
    settings.TriggerList[0] = {1, 2};
    settings.TriggerList[3] = {1, 4}; // also matches: the first row wins
    settings.TriggerDelay = 30;
    Arm();
    constexpr auto R = engine::Direction::Received;
    constexpr auto T = engine::Direction::Sent;
    using Lines = std::vector<std::pair<engine::Direction, std::string>>;
    const auto answerTo = [&](const Lines& lines, uint32_t afterMs) {
        for (const auto& [way, data] : lines)
            EXPECT_TRUE(QueueFinishedLine(way, {}, data));
        Pump();
        std::vector<std::string> texts;
        for (const Sending& s : RunFor(afterMs))
            texts.push_back(s.text);
        return texts;
    };
    EXPECT_EQ(answerTo({{R, "01 03"}}, 100), std::vector<std::string>{"0A"});
    // A sent line never matches, nor does a received line followed by a sent one.
    EXPECT_TRUE(answerTo({{T, "01 03"}}, 100).empty());
    EXPECT_TRUE(answerTo({{R, "01 03"}, {T, "0A"}}, 100).empty());
    // A line arriving while the delay runs: another one drops the answer, the same one restarts it.
    EXPECT_TRUE(answerTo({{R, "01 03"}}, 20).empty());
    EXPECT_TRUE(answerTo({{R, "05"}}, 100).empty());
    EXPECT_TRUE(answerTo({{R, "01 03"}}, 20).empty());
    EXPECT_TRUE(answerTo({{R, "01 03"}}, 29).empty());
    EXPECT_EQ(RunFor(1).size(), 1u);
    // A received line the filter keeps out of the view still fires.
    showEdit.Clear();
    settings.FilterEnabled = 1;
    settings.FilterList[0].ByteNumber = 1;
    settings.FilterList[0].ByteValue.Set("FF");
    EXPECT_EQ(answerTo({{R, "01 03"}}, 100), std::vector<std::string>{"0A"});
    EXPECT_EQ(showEdit.TextLength(), 0);
}

TEST_F(TriggerTest, ReceiveTriggerWithoutDelayAnswersAtTheNextTick) {
    settings.ReceiveTriggerEnabled = 1;
    settings.TriggerList[2] = {4, 1};
    settings.TriggerDelay = 0;
    Arm();
    QueueReceived({}, "04");
    Pump();
    EXPECT_TRUE(Sent().empty()) << "the matching tick only starts the delay";
    Pump();
    EXPECT_EQ(Sent(), std::vector<std::string>{"01"});
    Pump();
    EXPECT_TRUE(Sent().empty()) << "answered once";
}

// A line that cannot be sent stops both triggers at once, names the line, and nothing is tried
// again on the following ticks.
TEST_F(TriggerTest, ALineThatCannotBeSentDisarmsBothTriggers) {
    struct Case {
        const char* name;
        const char* editor;
        int32_t fixedLine;
        std::string message;
    };
    const Case cases[] = {
        {"not hex", "01\r02\rzz", 3, "Line 3 is not the right format."},
        {"no such line", "01\r02", 7, "Line 7 does not exist in the send window."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        SetSendText(c.editor);
        TimingTrigger(12, 0, 0, 1, 20);
        settings.TimingFixedLine = c.fixedLine;
        settings.ReceiveTriggerEnabled = 1;
        settings.TriggerList[0] = {1, 2};
        Arm();
        clock.SetTimeOfDay(11, 59, 59, 990);
        EXPECT_TRUE(RunFor(100).empty());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "Send");
        EXPECT_EQ(messages.shown[0].icon, base::MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_FALSE(engine.Triggers().Armed());
        QueueReceived({}, "01");
        EXPECT_TRUE(RunFor(100).empty()) << "the receive trigger is off too";
        EXPECT_EQ(messages.shown.size(), 1u);
    }

    // The receive trigger's answer line fails the same way.
    messages.shown.clear();
    SetSendText("01\r0");
    settings.TimingTriggerEnabled = 0;
    Arm();
    QueueReceived({}, "01");
    EXPECT_TRUE(RunFor(10).empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Line 2 is not the right format.");
    EXPECT_FALSE(engine.Triggers().Armed());
}

TEST_F(TriggerTest, ARangeRunningPastTheLastLineStopsThere) {
    TimingTrigger(12, 0, 0, 2, 100);
    settings.TimingRangeFrom = 3;
    settings.TimingRangeTo = 2000000000; // would tick on for 6 years
    Arm();
    clock.SetTimeOfDay(11, 59, 59, 950);
    EXPECT_EQ(RunFor(1000, 10),
              (std::vector<Sending>{{"12:00:00.100", "03"}, {"12:00:00.200", "04"}}));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Line 5 does not exist in the send window.");
    EXPECT_FALSE(engine.Triggers().Armed());
}

} // namespace
