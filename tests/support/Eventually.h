#pragma once
// A wait for something another thread or process does: polls until it holds or the time is up.

#include <chrono>
#include <thread>

namespace testsupport {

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
