#pragma once
// SIGINT, SIGTERM and SIGHUP end the monitor. They are blocked from construction on, so every
// thread started afterwards (the engine's workers, the output writer) keeps them blocked and
// they always reach the main thread; Watch then catches them there. Catching, not taking them
// from a descriptor while blocked, means a signal also breaks off a wait the main thread is in
// (a close that waits for a device to take its last bytes). Main thread; one object at a time.

#include <csignal>
#include <functional>

namespace cli {

class TerminationSignals {
public:
    TerminationSignals();
    // Puts the signal mask and the handlers back as they were.
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Catches the three signals and unblocks them in this thread; one that came meanwhile is
    // taken now.
    void Watch();
    // Runs start with the three signals blocked in this thread, so a thread it starts (an
    // opening's worker) keeps them blocked and they still reach this one.
    void BlockedWhile(const std::function<void()>& start) const;
    // Readable once a signal came (for poll).
    int Fd() const;
    // The signal that came, 0 while none did.
    int Arrived() const;

private:
    sigset_t previousMask_;
    struct sigaction previous_[3];
    bool watching_ = false;
};

} // namespace cli
