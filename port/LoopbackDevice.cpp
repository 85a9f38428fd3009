/*
 * Feeds written bytes back as input through one queue: Write appends at the back, Read takes from
 * the front. The flag filled_ is changed under mutex_ together with the queue, so WaitForInput can
 * sleep on it without holding the lock. The modem lines are worked out from the kept control
 * block, which has its own mutex in the base class.
 */
#include "port/LoopbackDevice.h"

#include <algorithm>

namespace port {

bool LoopbackDevice::BytesWaiting(uint32_t& count) {
    std::lock_guard lock(mutex_);
    count = static_cast<uint32_t>(queue_.size());
    return true;
}

ModemReport LoopbackDevice::ModemStatus(uint32_t& status) {
    const DeviceControlBlock dcb = KeptState();
    // Handshake and toggle modes are driven by the driver on real hardware; idle, they assert.
    bool dtr = dcb.fDtrControl != DtrMode::Disable;
    bool rts = dcb.fRtsControl != RtsMode::Disable;
    status = (dtr ? MS_DSR_ON | MS_RLSD_ON : 0) | (rts ? MS_CTS_ON : 0);
    return ModemReport::Lines;
}

bool LoopbackDevice::Purge(bool input, bool) {
    std::lock_guard lock(mutex_);
    if (input) {
        queue_.clear();
        filled_.Clear();
    }
    return true;
}

WaitEnd LoopbackDevice::WaitForInput(WakeEvent& wake, uint32_t timeoutMs) {
    return WakeEvent::WaitForEither(filled_, wake, timeoutMs);
}

size_t LoopbackDevice::Read(uint8_t* buffer, size_t count) {
    std::lock_guard lock(mutex_);
    size_t n = std::min(count, queue_.size());
    std::copy_n(queue_.begin(), n, buffer);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
    if (queue_.empty()) {
        filled_.Clear();
    }
    return n;
}

size_t LoopbackDevice::Write(const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex_);
    // The inner min keeps the unsigned subtraction from wrapping. With 1048570 bytes queued, room
    // is 6: a write of 10 stores 6 and still returns 10.
    size_t room = MaxQueued - std::min(MaxQueued, queue_.size());
    queue_.insert(queue_.end(), bytes, bytes + std::min(count, room));
    if (!queue_.empty()) {
        filled_.Signal();
    }
    return count;
}

} // namespace port
