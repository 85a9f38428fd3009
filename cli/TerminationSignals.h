#pragma once
// The requests that end the monitor: SIGINT, SIGTERM and SIGHUP on POSIX systems; Ctrl+C,
// Ctrl+Break, closing the console, logging off and shutting down on Windows. On POSIX systems
// the signals are blocked from construction on, so every thread started afterwards (the
// engine's workers, the output writer) keeps them blocked and they always reach the main
// thread; Watch then catches them there. Catching, not taking them from a descriptor while
// blocked, means a signal also breaks off a wait the main thread is in (a close that waits for
// a device to take its last bytes). Windows runs its console handler on a thread of its own.
// Main thread; one object at a time. cli/posix and cli/win32 implement it.

#include <chrono>
#include <functional>
#include <memory>

namespace cli {

class TerminationSignals {
public:
    TerminationSignals();
    // Puts the signal mask and the handlers back as they were.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Catches the requests (and unblocks the signals in this thread); one that came meanwhile
    // is taken now.
    void Watch();
    // Runs start with the termination signals blocked in this thread, so a thread it starts
    // (an opening's worker) keeps them blocked and they still reach this one. Windows has
    // nothing to block: its console requests come on a thread of their own.
    void BlockedWhile(const std::function<void()>& start) const;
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
