#pragma once
// The GUI-thread timers of the send engine on QTimer. Millisecond intervals are asked for with
// precise timing, so the 1 ms traffic pump ticks as often as the event loop allows.
// GUI thread only.

#include "base/Timer.h"
#include "views/Handlers.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace views {

class QtTimer final : public base::ITimer {
public:
    QtTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        ConnectHandler(&timer_, &QTimer::timeout, &timer_, [this] {
            if (onTick_)
                onTick_();
        });
    }
    void SetInterval(uint32_t ms) override {
        timer_.setInterval(int(std::min<uint32_t>(ms, 0x7FFFFFFF)));
    }
    uint32_t Interval() const override { return uint32_t(timer_.interval()); }
    void SetEnabled(bool enabled) override {
        if (enabled && !timer_.isActive())
            timer_.start();
        else if (!enabled)
            timer_.stop();
    }
    bool Enabled() const override { return timer_.isActive(); }
    void SetOnTick(std::function<void()> onTick) override { onTick_ = std::move(onTick); }

private:
    QTimer timer_;
    std::function<void()> onTick_;
};

class QtTimerFactory final : public base::ITimerFactory {
public:
    std::unique_ptr<base::ITimer> CreateTimer() override { return std::make_unique<QtTimer>(); }
};

} // namespace views
