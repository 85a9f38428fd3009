#pragma once
// A device factory that holds every opening at a gate until the test lets it through, as a
// network port's name lookup and connect hold it for seconds. Through the gate the opening goes
// on to the factory it wraps, or fails as a connect that timed out. The gate is shared with the
// openings' workers, which may outlive the test's interest in them (a given-up opening), so the
// test holds it by shared_ptr and the factory keeps it alive. An opening waits at most 10 s.
// Thread-safe.

#include "port/SerialDevice.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace testsupport {

class OpeningGate {
public:
    static constexpr const char* TimedOut = "The connection timed out.";

    // Lets every opening waiting now or later through: to the wrapped factory, or to failure.
    void Release(bool open = true) {
        std::lock_guard lock(mutex_);
        released_ = true;
        open_ = open;
        changed_.notify_all();
    }
    // Waits until `count` openings have reached the gate.
    bool WaitArrived(int count, std::chrono::milliseconds within = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, within, [&] { return arrived_ >= count; });
    }

    static port::DeviceFactory Factory(std::shared_ptr<OpeningGate> gate,
                                       port::DeviceFactory inner) {
        return [gate, inner](const std::string& name) {
            {
                std::unique_lock lock(gate->mutex_);
                ++gate->arrived_;
                gate->changed_.notify_all();
                gate->changed_.wait_for(lock, std::chrono::seconds(10),
                                        [&] { return gate->released_; });
                if (!gate->released_ || !gate->open_) {
                    throw port::SerialError(TimedOut);
                }
            }
            return inner(name);
        };
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool released_ = false;
    bool open_ = true;
};

} // namespace testsupport
