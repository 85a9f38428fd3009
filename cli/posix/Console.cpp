// The monitor's termination signals and standard input on POSIX systems: the signal handler
// writes to a pipe, so that one poll waits for a signal and for input alike.
#include "cli/StandardInput.h"
#include "cli/TerminationSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace cli {

namespace {

constexpr int Signals[3] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t gArrived = 0;
int gPipe[2] = {-1, -1};

void OnSignal(int signal) {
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

struct TerminationSignals::Saved {
    sigset_t previousMask;
    struct sigaction previous[3];
    bool watching = false;
};

TerminationSignals::TerminationSignals() : saved_(std::make_unique<Saved>()) {
    gArrived = 0;
    if (gPipe[0] < 0) {
        (void)!::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK);
    }
    // A reader that closes the output makes writes fail (which ends the monitor) instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &saved_->previousMask);
}

TerminationSignals::~TerminationSignals() {
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    if (saved_->watching) {
        for (int i = 0; i < 3; ++i) {
            sigaction(Signals[i], &saved_->previous[i], nullptr);
        }
    }
    pthread_sigmask(SIG_SETMASK, &saved_->previousMask, nullptr);
}

void TerminationSignals::Watch() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigfillset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a wait the signal lands in is broken off
    for (int i = 0; i < 3; ++i) {
        sigaction(Signals[i], &action, &saved_->previous[i]);
    }
    saved_->watching = true;
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void TerminationSignals::BlockedWhile(const std::function<void()>& start) const {
    // The mask is put back however start ends, a throw included.
    struct Restore {
        sigset_t before;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &before, nullptr); }
    } restore;
    const sigset_t set = SignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &restore.before);
    start();
}

int TerminationSignals::Arrived() const {
    return gArrived;
}

void TerminationSignals::Wait(std::chrono::milliseconds limit) const {
    pollfd fd{gPipe[0], POLLIN, 0};
    ::poll(&fd, 1, int(limit.count()));
}

struct StandardInput::State {};

StandardInput::StandardInput(const TerminationSignals& signals) : signals_(signals) {}

StandardInput::~StandardInput() = default;

void StandardInput::Wait(bool wantInput, int limitMs, platform::WakeEvent& news,
                         InputLines& lines) {
    pollfd fds[3] = {{gPipe[0], POLLIN, 0},
                     {wantInput ? STDIN_FILENO : -1, POLLIN, 0},
                     {news.Descriptor(), POLLIN, 0}};
    ::poll(fds, 3, limitMs);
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
