#pragma once
// The requests that end the monitor: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl+C,
// Ctrl+Break, closing the console, logging off and shutting down on Windows. On POSIX systems
// the signals are blocked in every thread from construction on (threads started afterwards
// inherit the mask) and taken from a signalfd, so no handler runs anywhere and a signal never
// lands in a thread that does not look for it; the monitor's waits poll the descriptor.
// Windows runs its console handler on a thread of its own. Main thread; one object at a time.
// cli/posix and cli/win32 implement it.

#include <chrono>
#include <memory>

namespace cli {

class TerminationSignals {
public:
    TerminationSignals();
    // Puts the signal mask and the handlers back as they were.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Takes the requests from now on; one that came meanwhile is taken now.
    void Watch();
    // The request that came (a signal number; Windows' console requests count as SIGINT or
    // SIGTERM), 0 while none did.
    int Arrived() const;
    // Waits at most `limit` for a request.
    void Wait(std::chrono::milliseconds limit) const;

private:
    struct Saved; // what Watch changed
    std::unique_ptr<Saved> saved_;
};

} // namespace cli
