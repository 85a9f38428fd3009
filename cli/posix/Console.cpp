// The monitor's termination signals and standard input on POSIX systems. The signals stay
// blocked in every thread and are read from a signalfd, so one poll waits for a signal and for
// input alike, and no thread ever runs a handler.
#include "cli/StandardInput.h"
#include "cli/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr int Signals[3] = {SIGINT, SIGTERM, SIGHUP};

// Main thread only.
int gArrived = 0;
int gSignals = -1; // the signalfd; -1 before the object is made and after it is gone
bool gWatching = false;
// The last poll of the descriptor found no signal waiting: asking again before the next poll
// would only cost a read (two per wake while a device streams). A signal that comes after such a
// poll wakes the next one, which every wait of the monitor makes.
bool gQuiet = false;

void NotePoll(const pollfd& signals) {
    gQuiet = signals.fd >= 0 && !(signals.revents & POLLIN);
}

sigset_t SignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : Signals) {
        sigaddset(&set, signal);
    }
    return set;
}

// Takes one waiting signal, if any, from the descriptor.
int TakeSignal() {
    signalfd_siginfo info;
    for (;;) {
        const ssize_t n = ::read(gSignals, &info, sizeof info);
        if (n == ssize_t(sizeof info)) {
            return int(info.ssi_signo);
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return 0;
    }
}

} // namespace

struct TerminationSignals::Saved {
    sigset_t previousMask;
};

TerminationSignals::TerminationSignals() : saved_(std::make_unique<Saved>()) {
    gArrived = 0;
    gWatching = false;
    gQuiet = false;
    // A reader that closes the output makes writes fail (which ends the monitor) instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &saved_->previousMask);
    gSignals = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

TerminationSignals::~TerminationSignals() {
    // A request that came after the one that ended the monitor (a second Ctrl+C) is taken here,
    // so putting the mask back does not end the process by it.
    while (gSignals >= 0 && TakeSignal() != 0) {
    }
    if (gSignals >= 0) {
        ::close(gSignals);
    }
    gSignals = -1;
    gWatching = false;
    pthread_sigmask(SIG_SETMASK, &saved_->previousMask, nullptr);
}

void TerminationSignals::Watch() {
    gWatching = true;
}

int TerminationSignals::Arrived() const {
    if (gArrived == 0 && gWatching && gSignals >= 0 && !gQuiet) {
        gArrived = TakeSignal();
    }
    return gArrived;
}

void TerminationSignals::Wait(std::chrono::milliseconds limit) const {
    pollfd fd{gWatching ? gSignals : -1, POLLIN, 0};
    ::poll(&fd, 1, int(limit.count()));
    NotePoll(fd);
}

struct StandardInput::State {};

StandardInput::StandardInput(const TerminationSignals& signals) : signals_(signals) {}

StandardInput::~StandardInput() = default;

void StandardInput::Wait(bool wantInput, int limitMs, port::WakeEvent& news, InputLines& lines) {
    pollfd fds[3] = {{gWatching ? gSignals : -1, POLLIN, 0},
                     {wantInput ? STDIN_FILENO : -1, POLLIN, 0},
                     {news.Descriptor(), POLLIN, 0}};
    ::poll(fds, 3, limitMs);
    NotePoll(fds[0]);
    if (fds[2].revents & POLLIN) {
        news.Clear();
    }
    if (signals_.Arrived() != 0 || !(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
        return;
    }
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        lines.End();
        return;
    }
    lines.Add(std::string_view(chunk, size_t(n)));
}

} // namespace cli
