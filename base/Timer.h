#pragma once
// Timers of the GUI thread, behind an interface so the send engine builds without Qt and its
// tests tick by hand. Created, driven and destroyed on the main (GUI) thread only; the tick
// handler runs there too.

#include <cstdint>
#include <functional>
#include <memory>

namespace base {

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void SetInterval(uint32_t ms) = 0;
    virtual uint32_t Interval() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetOnTick(std::function<void()> onTick) = 0;
};

class ITimerFactory {
public:
    virtual ~ITimerFactory() = default;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

} // namespace base
