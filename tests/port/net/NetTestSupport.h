#pragma once
// Reading a network device the way the receive thread does: wait, ask what waits, read it.

#include "port/SerialDevice.h"

#include <chrono>
#include <string>

namespace nettest {

// Reads until count bytes came or the time is up; what came.
inline std::string ReadFrom(port::SerialDevice& device, size_t count,
                            std::chrono::milliseconds within = std::chrono::seconds(5)) {
    port::WakeEvent wake;
    std::string got;
    const auto end = std::chrono::steady_clock::now() + within;
    while (got.size() < count && std::chrono::steady_clock::now() < end) {
        device.WaitForInput(wake, 50);
        uint32_t waiting = 0;
        if (!device.BytesWaiting(waiting) || waiting == 0) {
            continue;
        }
        uint8_t buffer[4096];
        size_t n = device.Read(buffer, std::min<size_t>(sizeof buffer, count - got.size()));
        got.append(reinterpret_cast<const char*>(buffer), n);
    }
    return got;
}

// Lets the device take in what has arrived until done() holds or the time is up.
template <typename Done>
bool ServeUntil(port::SerialDevice& device, Done done,
                std::chrono::milliseconds within = std::chrono::seconds(5)) {
    port::WakeEvent wake;
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        device.WaitForInput(wake, 20);
        uint32_t waiting = 0;
        device.BytesWaiting(waiting);
    }
    return true;
}

inline size_t WriteText(port::SerialDevice& device, const std::string& text) {
    return device.Write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace nettest
