#pragma once
// The engine's sense of time: a 32-bit millisecond tick that wraps after about 49.7 days, a sleep,
// and the local time of day for traffic stamps. Injected so tests control every stamp and
// every elapsed time. SystemClock() may be used from any thread.

#include <cstdint>
#include <ctime>

namespace base {

struct TimeOfDay {
    int Hour = 0;        // 0-23
    int Minute = 0;      // 0-59
    int Second = 0;      // 0-59
    int Millisecond = 0; // 0-999
};

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary origin, wrapping at 2^32. Elapsed time is uint32_t(now -
    // then).
    virtual uint32_t TickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual TimeOfDay LocalTimeOfDay() = 0;
};

// The real clock: steady (monotonic) ticks, real sleep, local wall-clock time.
Clock& SystemClock();

// The local calendar date and time of a moment. Any thread.
std::tm LocalTime(std::time_t moment);

} // namespace base
