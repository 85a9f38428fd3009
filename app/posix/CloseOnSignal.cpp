#include "app/CloseOnSignal.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};
volatile std::sig_atomic_t gSignalsReceived = 0;

// Async-signal-safe only: write, alarm and _exit.
void OnTerminationSignal(int signal) {
    if (gSignalsReceived != 0)
        ::_exit(128 + signal); // the user insists
    gSignalsReceived = 1;
    const int saved = errno;
    const char byte = char(signal);
    // A full pipe already holds a pending close, so a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    ::alarm(SignalEndLimitSeconds);
    errno = saved;
}

void OnEndLimit(int signal) {
    ::_exit(128 + signal);
}

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

void CloseOnTerminationSignals(QWidget* window) {
    static QPointer<QSocketNotifier> notifier;
    if (gSignalPipe[0] < 0) {
        if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return; // the signals keep their default action
        Handle(SIGALRM, OnEndLimit);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            Handle(signal, OnTerminationSignal);
    }
    delete notifier;
    notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char drained[64];
        while (::read(gSignalPipe[0], drained, sizeof drained) > 0) {
        }
        // Ending every event loop first lets the message box or dialog on screen return, and
        // makes a box that the close itself asks for (a file that cannot be written) return at
        // once instead of waiting for a user who is not there.
        QCoreApplication::exit(0);
        window->close();
    });
}
