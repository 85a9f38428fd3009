#pragma once
// The send engine with a send editor of four lines, "01" to "04", and the helpers that arm the
// triggers and run the pump on the fake clock.

#include "SendEngineFixture.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// One text queued for sending and the time of day it was queued at ("hh:mm:ss.zzz").
struct Sending {
    std::string at;
    std::string text;
    friend bool operator==(const Sending&, const Sending&) = default;
};

inline void PrintTo(const Sending& s, std::ostream* os) {
    *os << s.at << " " << s.text;
}

class TriggerTest : public SendEngineTest {
protected:
    void SetUp() override {
        SendEngineTest::SetUp();
        SetSendText("01\r02\r03\r04");
    }

    void TimingTrigger(int hour, int minute, int second, uint8_t mode, int interval) {
        settings.TimingTriggerEnabled = 1;
        settings.TriggerTime = traffic::DateTimeWithTime(45000.0, hour, minute, second);
        settings.TimingLineMode = mode;
        settings.TimingInterval = interval;
    }

    // Pump ticks every `step` ms for `ms` ms; what was queued, stamped with the time of day.
    std::vector<Sending> RunFor(uint32_t ms, uint32_t step = 1) {
        std::vector<Sending> out;
        for (uint32_t t = 0; t < ms; t += step) {
            clock.Advance(step);
            Pump();
            for (const std::string& text : Sent()) {
                const base::TimeOfDay now = clock.LocalTimeOfDay();
                char stamp[16];
                std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d", now.Hour, now.Minute,
                              now.Second, now.Millisecond);
                out.push_back({stamp, text});
            }
        }
        return out;
    }
};

} // namespace testsupport
