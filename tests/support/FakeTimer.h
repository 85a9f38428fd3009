#pragma once
// Timers that tick only when the test says so.

#include "base/Timer.h"

#include <functional>
#include <memory>
#include <vector>

namespace testsupport {

class FakeTimer final : public base::ITimer {
public:
    void SetInterval(uint32_t ms) override { interval = ms; }
    uint32_t Interval() const override { return interval; }
    void SetEnabled(bool on) override { enabled = on; }
    bool Enabled() const override { return enabled; }
    void SetOnTick(std::function<void()> tick) override { onTick = std::move(tick); }
    // Runs the handler once when the timer is enabled, as a real tick would.
    void Fire() {
        if (enabled && onTick)
            onTick();
    }

    uint32_t interval = 0;
    bool enabled = false;
    std::function<void()> onTick;
};

class FakeTimerFactory final : public base::ITimerFactory {
public:
    std::unique_ptr<base::ITimer> CreateTimer() override {
        auto timer = std::make_unique<FakeTimer>();
        created.push_back(timer.get());
        return timer;
    }
    std::vector<FakeTimer*> created; // in creation order; owned by whoever asked
};

} // namespace testsupport
