/*
 * Implements the clock on the standard library's steady and system clocks, plus the POSIX
 * conversion to local time.
 */
#include "base/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace base {
namespace {

class RealClock final : public Clock {
public:
    uint32_t TickCount() override {
        using namespace std::chrono;
        auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        // The cast keeps the low 32 bits, which gives the wrap: 4294967301 ms becomes 5.
        return static_cast<uint32_t>(ms);
    }

    void Sleep(uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    TimeOfDay LocalTimeOfDay() override {
        using namespace std::chrono;
        auto now = system_clock::now();
        // Both parts come from the same reading; a second one could pair the old second with the
        // new millisecond.
        const std::tm local = LocalTime(system_clock::to_time_t(now));
        auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
        return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)};
    }
};

} // namespace

std::tm LocalTime(std::time_t moment) {
    std::tm local{};
    // Fills the caller's own struct, unlike localtime with its shared buffer, so threads do not
    // disturb each other.
    localtime_r(&moment, &local);
    return local;
}

Clock& SystemClock() {
    static RealClock clock;
    return clock;
}

} // namespace base
