#pragma once
// A clock the test moves by hand. Sleep advances the tick by the time slept, so every pass of a
// worker moves time by its 1 ms sleep. The time of day runs along with the tick and starts where
// the tick stands (Set puts both there); SetTimeOfDay moves only the time of day, so a test can
// have the tick counter wrap at any hour. Thread-safe, so threaded tests may share it.

#include "base/Clock.h"

#include <atomic>

namespace testsupport {

class FakeClock final : public base::Clock {
public:
    explicit FakeClock(uint32_t start = 1000) : tick_(start), wall_(start) {}

    uint32_t TickCount() override { return tick_.load(); }
    void Sleep(uint32_t milliseconds) override { Advance(milliseconds); }
    base::TimeOfDay LocalTimeOfDay() override {
        // The stamp follows the tick, so lines made at different ticks differ.
        const uint64_t t = wall_.load();
        return {int(t / 3600000 % 24), int(t / 60000 % 60), int(t / 1000 % 60), int(t % 1000)};
    }

    void Advance(uint32_t milliseconds) {
        tick_.fetch_add(milliseconds);
        wall_.fetch_add(milliseconds);
    }
    void Set(uint32_t tick) {
        tick_.store(tick);
        wall_.store(tick);
    }
    void SetTimeOfDay(int hour, int minute, int second, int millisecond = 0) {
        wall_.store(uint64_t(((hour * 60 + minute) * 60 + second) * 1000 + millisecond));
    }

private:
    std::atomic<uint32_t> tick_;
    std::atomic<uint64_t> wall_; // milliseconds since a midnight
};

} // namespace testsupport
