// Line numbers reach the send engine from the periodic and trigger panels and from the settings
// file as any 32-bit value. Every number below 1 names no line, the smallest one included, in each
// place the engine reads one. On native builds these tests run on the send engine built with
// UndefinedBehaviorSanitizer, which ends the test at an overflow.

#include "TriggerFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using testsupport::SendEngineTest;
using testsupport::TriggerTest;

namespace {

constexpr int32_t Smallest = INT32_MIN;
const std::string Missing = "Line -2147483648 does not exist in the send window.";

TEST_F(SendEngineTest, PeriodicSendingOfTheSmallestLineNumberNamesNoLine) {
    SetSendText("01\r02");
    for (const uint8_t mode : {1, 2}) { // a fixed line, a range starting there
        SCOPED_TRACE(int(mode));
        messages.shown.clear();
        settings.PeriodicLineMode = mode;
        settings.PeriodicFixedLine = Smallest;
        settings.PeriodicRangeFrom = Smallest;
        settings.PeriodicRangeTo = -1;
        ApplyDisplay();
        periodicTimer().enabled = true;
        periodicTimer().Fire();
        EXPECT_TRUE(Sent().empty());
        EXPECT_FALSE(periodicTimer().enabled);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, Missing);
    }
}

TEST_F(TriggerTest, TheSmallestLineNumberNamesNoLine) {
    struct Case {
        const char* name;
        uint8_t timingMode; // 0: no timing trigger
        int32_t fixedLine, rangeFrom, rangeTo;
        TriggerRow row; // of the receive trigger; {0, 0}: none
        std::string message;
    };
    const Case cases[] = {
        {"timing fixed line", 1, Smallest, 0, 0, {0, 0}, Missing},
        {"timing range", 2, 0, Smallest, -1, {0, 0}, Missing},
        {"received line", 0, 0, 0, 0, {Smallest, 2}, ""},
        {"answer line", 0, 0, 0, 0, {1, Smallest}, Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        settings.TimingTriggerEnabled = 0;
        if (c.timingMode != 0)
            TimingTrigger(12, 0, 0, c.timingMode, 20);
        settings.TimingFixedLine = c.fixedLine;
        settings.TimingRangeFrom = c.rangeFrom;
        settings.TimingRangeTo = c.rangeTo;
        settings.ReceiveTriggerEnabled = c.row.RecLine != 0;
        settings.TriggerList[0] = c.row;
        settings.TriggerDelay = 0;
        Arm();
        clock.SetTimeOfDay(11, 59, 59, 990);
        QueueReceived({}, "01");
        EXPECT_TRUE(RunFor(100).empty());
        if (c.message.empty()) {
            EXPECT_TRUE(messages.shown.empty());
            EXPECT_TRUE(engine.Triggers().Armed());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].text, c.message);
            EXPECT_FALSE(engine.Triggers().Armed());
        }
    }
}

} // namespace
