#pragma once
// WakeEvent: a flag that one thread raises to end another thread's wait at once. On POSIX
// systems it is a descriptor that poll() sees readable while the flag is up (an eventfd); on
// Windows a manual-reset event object that is set while the flag is up. Either way a thread can
// wait for it and for a device in one call. Signal, Clear and the waits: any thread.
// port/posix and port/win32 implement it.

#include <atomic>
#include <cstdint>

namespace port {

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
    // Waits until the flag is up or timeoutMs passed; lowers it. Woken or TimedOut.
    WaitEnd Wait(uint32_t timeoutMs);

    // Waits until the flag of ready is up (Ready; it stays up), the flag of wake is up (Woken;
    // it is lowered again), or timeoutMs passed (TimedOut): ready used as a level, such as
    // "bytes wait in a queue".
    static WaitEnd WaitForEither(WakeEvent& ready, WakeEvent& wake, uint32_t timeoutMs);

#ifdef _WIN32
    // Set while the flag is up (a HANDLE).
    void* Handle() const {
        return handle_;
    }

    // Waits until the object is signalled (Ready; an auto-reset object is taken by the wait),
    // the flag of wake is up (Woken; it is lowered again), or timeoutMs passed (TimedOut). A
    // null handle waits for the flag alone.
    static WaitEnd WaitForHandle(void* handle, WakeEvent& wake, uint32_t timeoutMs);

private:
    void* handle_;
    // What Clear reports: the event itself cannot be asked and reset in one call.
    std::atomic<bool> up_{false};
#else
    // Readable while the flag is up.
    int Descriptor() const {
        return fd_;
    }

    // Waits until the descriptor is readable or hung up (Ready), the flag of wake is up (Woken;
    // it is lowered again), or timeoutMs passed (TimedOut). The descriptor itself is only
    // looked at, never read. A descriptor of -1 waits for the flag alone.
    static WaitEnd WaitForDescriptor(int descriptor, WakeEvent& wake, uint32_t timeoutMs);

private:
    int fd_;
#endif
};

} // namespace port
