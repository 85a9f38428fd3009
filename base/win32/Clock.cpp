// The real clock on Windows: the multimedia tick count (timeGetTime, a 32-bit millisecond count
// that wraps after about 49.7 days), Sleep, and the local time of day from GetLocalTime.
#include "base/Clock.h"

#include <windows.h>

#include <mmsystem.h>

namespace base {
namespace {

class RealClock final : public Clock {
public:
    // A 1 ms timer resolution for the life of the process: without it Sleep(1) lasts a whole
    // scheduler tick (15.6 ms), and the receive thread's passes would be that coarse.
    RealClock() { timeBeginPeriod(1); }
    ~RealClock() override { timeEndPeriod(1); }

    uint32_t TickCount() override { return timeGetTime(); }

    void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }

    TimeOfDay LocalTimeOfDay() override {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
    }
};

} // namespace

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    localtime_s(&local, &moment);
    return local;
}

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

} // namespace base
