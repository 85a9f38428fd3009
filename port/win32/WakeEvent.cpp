// The wake-up flag as a manual-reset event object. The event stays set while the flag is up, so
// a device wait and a level ("bytes wait") both see it; up_ says whether Clear lowered anything.
#include "port/WakeEvent.h"

#include "port/SerialTypes.h"

// After SerialTypes.h: windows.h defines its modem-status names as macros.
#include "base/win32/Win32Error.h"

#include <chrono>

#include <windows.h>

namespace port {

WakeEvent::WakeEvent() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    if (!handle_) {
        throw SerialError("No wake-up event: " + base::win32::ErrorText(GetLastError()) + ".");
    }
}

WakeEvent::~WakeEvent() {
    CloseHandle(handle_);
}

void WakeEvent::Signal() {
    up_.store(true);
    SetEvent(handle_);
}

bool WakeEvent::Clear() {
    // Reset first: a Signal that comes in between leaves the event set with up_ false, which
    // only wakes a waiter once too often; the other order could lose the Signal.
    ResetEvent(handle_);
    return up_.exchange(false);
}

WaitEnd WakeEvent::Wait(uint32_t timeoutMs) {
    return WaitForHandle(nullptr, *this, timeoutMs);
}

WaitEnd WakeEvent::WaitForEither(WakeEvent& ready, WakeEvent& wake, uint32_t timeoutMs) {
    return WaitForHandle(ready.handle_, wake, timeoutMs);
}

WaitEnd WakeEvent::WaitForHandle(void* handle, WakeEvent& wake, uint32_t timeoutMs) {
    const HANDLE objects[2] = {wake.handle_, handle};
    // Forever is INFINITE; any other time-out is a DWORD of milliseconds as it is.
    const DWORD result = WaitForMultipleObjects(handle ? 2 : 1, objects, FALSE,
                                                timeoutMs == Forever ? INFINITE : timeoutMs);
    if (result == WAIT_OBJECT_0) {
        wake.Clear();
        return WaitEnd::Woken;
    }
    if (result == WAIT_OBJECT_0 + 1) {
        return WaitEnd::Ready;
    }
    return WaitEnd::TimedOut; // WAIT_TIMEOUT, or a handle the wait refuses
}

} // namespace port
