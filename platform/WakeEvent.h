#pragma once
// WakeEvent: a flag that one thread raises to end another thread's wait at once. It is a
// descriptor that poll() sees readable while the flag is up (an eventfd), so a thread can wait
// for it and for a device in one call. Signal, Clear and the waits: any thread.

#include <cstdint>

namespace platform {

// How a wait ended.
enum class WaitEnd : uint8_t { Ready, Woken, TimedOut };

class WakeEvent {
public:
    // A time-out that never ends.
    static constexpr uint32_t Forever = 0xFFFFFFFFu;

    // Raises SerialError when the system has no descriptor left.
    WakeEvent();
    ~WakeEvent();
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // Raises the flag; signals raised before the next Clear are one.
    void Signal();
    // Lowers the flag; true when it was up.
    bool Clear();
    // Readable while the flag is up.
    int Descriptor() const { return fd_; }
    // Waits until the flag is up or timeoutMs passed; lowers it. Woken or TimedOut.
    WaitEnd Wait(uint32_t timeoutMs) { return WaitForDescriptor(-1, *this, timeoutMs); }

    // Waits until the descriptor is readable or hung up (Ready), the flag of wake is up (Woken;
    // it is lowered again), or timeoutMs passed (TimedOut). The descriptor itself is only
    // looked at, never read. A descriptor of -1 waits for the flag alone.
    static WaitEnd WaitForDescriptor(int descriptor, WakeEvent& wake, uint32_t timeoutMs);

private:
    int fd_;
};

} // namespace platform
