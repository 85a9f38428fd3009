/*
 * Turns three termination signals into a number to query and a pipe to poll. The constructor
 * blocks them and Watch installs the handler before unblocking, so one that comes in between stays
 * pending until the handler can take it. The destructor blocks them again before it restores the
 * earlier handlers and mask.
 */
#include "cli/TerminationSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr int Signals[3] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t gArrived = 0;
int gPipe[2] = {-1, -1};

void OnSignal(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    gArrived = signal;
    const char byte = 1;
    (void)!::write(gPipe[1], &byte, 1); // a full pipe already says it
    errno = saved;
}

sigset_t SignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : Signals) {
        sigaddset(&set, signal);
    }
    return set;
}

} // namespace

TerminationSignals::TerminationSignals() {
    gArrived = 0;
    // Made once and kept for later objects; non-blocking, so a full pipe cannot stall the handler.
    if (gPipe[0] < 0) {
        (void)!::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK);
    }
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
}

TerminationSignals::~TerminationSignals() {
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (watching_) {
        for (int i = 0; i < 3; ++i) {
            sigaction(Signals[i], &previous_[i], nullptr);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void TerminationSignals::Watch() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait the signal lands in is broken off
    for (int i = 0; i < 3; ++i) {
        sigaction(Signals[i], &action, &previous_[i]);
    }
    watching_ = true;
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Threads created inside start inherit the blocked mask, so these signals are not delivered to
// them.
void TerminationSignals::BlockedWhile(const std::function<void()>& start) const {
    const sigset_t set = SignalSet();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &set, &before);
    start();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

int TerminationSignals::Fd() const {
    return gPipe[0];
}

int TerminationSignals::Arrived() const {
    return gArrived;
}

} // namespace cli
