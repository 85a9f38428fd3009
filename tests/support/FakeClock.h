#pragma once
// A clock the test moves by hand. Sleep advances the tick by the time slept, so every pass of a
// worker moves time by its 1 ms sleep. Thread-safe, so threaded tests may share it.

#include "platform/Clock.h"

#include <atomic>

namespace testsupport {

class FakeClock final : public platform::Clock {
public:
    explicit FakeClock(uint32_t start = 1000) : tick_(start) {}

    uint32_t TickCount() override { return tick_.load(); }
    void Sleep(uint32_t milliseconds) override { tick_.fetch_add(milliseconds); }
    platform::TimeOfDay LocalTimeOfDay() override {
        // The stamp follows the tick, so lines made at different ticks differ.
        uint32_t t = tick_.load();
        return {int(t / 3600000 % 24), int(t / 60000 % 60), int(t / 1000 % 60), int(t % 1000)};
    }

    void Advance(uint32_t milliseconds) { tick_.fetch_add(milliseconds); }
    void Set(uint32_t tick) { tick_.store(tick); }

private:
    std::atomic<uint32_t> tick_;
};

} // namespace testsupport
