#pragma once
// A wait for a condition that another thread or process makes true: polls it every 2 ms.

#include <chrono>
#include <thread>

namespace testsupport {

// Polls until done() holds (true) or the time is up (false).
template <typename Done>
bool Eventually(Done done, std::chrono::milliseconds within = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace testsupport
