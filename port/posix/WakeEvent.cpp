// The wake-up flag as an eventfd.
#include "port/WakeEvent.h"

#include "port/SerialTypes.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace port {

WakeEvent::WakeEvent() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (fd_ < 0) {
        throw SerialError(std::string("No wake-up descriptor: ") + strerrordesc_np(errno) + ".");
    }
}

WakeEvent::~WakeEvent() {
    ::close(fd_);
}

void WakeEvent::Signal() {
    uint64_t one = 1;
    // Fails only when the counter is full, and a full counter is a raised flag anyway.
    (void)!::write(fd_, &one, sizeof one);
}

bool WakeEvent::Clear() {
    uint64_t count = 0;
    return ::read(fd_, &count, sizeof count) == ssize_t(sizeof count);
}

WaitEnd WakeEvent::Wait(uint32_t timeoutMs) {
    return WaitForDescriptor(-1, *this, timeoutMs);
}

WaitEnd WakeEvent::WaitForEither(WakeEvent& ready, WakeEvent& wake, uint32_t timeoutMs) {
    return WaitForDescriptor(ready.fd_, wake, timeoutMs);
}

WaitEnd WakeEvent::WaitForDescriptor(int descriptor, WakeEvent& wake, uint32_t timeoutMs) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs != Forever) {
            // Rounded up: a deadline must have passed when the wait times out.
            auto left = duration_cast<microseconds>(deadline - steady_clock::now()).count();
            wait = left <= 0 ? 0 : int((left + 999) / 1000);
        }
        pollfd fds[2] = {{wake.fd_, POLLIN, 0}, {descriptor, POLLIN, 0}};
        int n = ::poll(fds, descriptor < 0 ? 1 : 2, wait);
        if (n < 0) {
            if (errno != EINTR && descriptor >= 0) {
                descriptor = -1; // a descriptor poll refuses: the time-out still holds
            } else if (errno != EINTR) {
                return WaitEnd::TimedOut;
            }
            continue;
        }
        if (fds[0].revents & POLLIN) {
            wake.Clear();
            return WaitEnd::Woken;
        }
        if (n > 0) {
            return WaitEnd::Ready; // input, or a hang-up that the next read reports
        }
        if (wait == 0 || steady_clock::now() >= deadline) {
            return WaitEnd::TimedOut;
        }
    }
}

} // namespace port
