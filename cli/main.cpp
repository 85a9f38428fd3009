// ombrixa-cli: the serial engine without windows. Traffic lines go to standard output, input
// lines are sent. Single-threaded apart from the engine's two workers: one poll loop waits for
// input and signals and moves finished lines to standard output.

#include "cli/CliOptions.h"
#include "cli/PortListing.h"
#include "serial/Session.h"
#include "serial/TextCodec.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto AfterInput = 500ms;

void PrintLines(serial::TKivScomm& comm, std::vector<std::string>& lines) {
    lines.clear();
    if (!comm.TakeLines(lines)) {
        return;
    }
    for (const auto& line : lines) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

class InputLines {
public:
    // Reads what stdin has; false at end of input.
    template <typename F> bool Read(F onLine) {
        char buffer[4096];
        ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0) {
            return errno == EINTR || errno == EAGAIN;
        }
        if (n == 0) {
            if (!pending_.empty()) {
                onLine(pending_);
                pending_.clear();
            }
            return false;
        }
        pending_.append(buffer, size_t(n));
        size_t start = 0;
        for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
            onLine(std::string_view(pending_).substr(start, nl - start));
        }
        pending_.erase(0, start);
        return true;
    }

private:
    std::string pending_;
};

// Prints the ports the window's port list offers (without the paths given to the window).
int ListPorts() {
    const platform::SystemPortList system = platform::ListSystemPorts();
    std::fputs(cli::PortListText(platform::OfferedPorts(system.ports, {})).c_str(), stdout);
    if (!system.readable) {
        std::fprintf(stderr, "The list of serial ports cannot be read from %s.\n",
                     platform::PortFolders().sysClassTty.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = cli::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "ombrixa-cli: %s\n\n%s", error.c_str(), cli::UsageText);
        return 2;
    }
    if (options->help) {
        std::fputs(cli::UsageText, stdout);
        return 0;
    }
    if (options->list) {
        return ListPorts();
    }

    // Signals are taken by the poll loop; the mask is inherited by the engine's threads.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);
    std::signal(SIGPIPE, SIG_IGN);

    // The receive thread reads the grouping time-outs from the options on every pass.
    platform::CommTimeouts& timeouts = options->line.Timeouts;
    serial::Session session(platform::OpenSystemDevice, platform::SystemClock(),
                            {timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                             timeouts.ReadTotalTimeoutConstant});
    serial::TKivScomm& comm = session.CommObject();
    comm.HexReceive = options->asciiReceive ? 0 : 1;
    comm.HexSend = options->asciiSend ? 0 : 1;
    try {
        if (!session.Open(options->line)) {
            std::fprintf(stderr, "The port %s did not open.\n", options->line.DeviceName.c_str());
            return 1;
        }
    } catch (const serial::ECom& failure) {
        std::fprintf(stderr, "%s\n", failure.Text.c_str());
        return 1;
    }
    std::fprintf(stderr, "Port open: %s\n", options->line.Description().c_str());

    int exitCode = 0;
    InputLines input;
    bool inputOpen = true;
    bool drained = false;
    Clock::time_point stopAt{};
    std::vector<std::string> lines;
    for (;;) {
        pollfd fds[2] = {{signalFd, POLLIN, 0}, {inputOpen ? STDIN_FILENO : -1, POLLIN, 0}};
        ::poll(fds, 2, 2);
        if (fds[0].revents & POLLIN) {
            break;
        }
        if (inputOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            inputOpen = input.Read([&](std::string_view line) {
                try {
                    comm.SendText(serial::StripTrailingCR(line));
                } catch (const serial::ECom& failure) {
                    std::fprintf(stderr, "%s\n", failure.Text.c_str());
                    exitCode = 1;
                }
            });
        }
        PrintLines(comm, lines);
        if (comm.DeviceLost.load()) {
            std::fprintf(stderr, "The device %s has gone away.\n",
                         options->line.DeviceName.c_str());
            exitCode = 1;
            break;
        }
        if (!inputOpen && !drained && session.SendQueue().Size() == 0) {
            session.SendThreadObject().Stop(); // returns once the text being written is out
            drained = true;
            stopAt = Clock::now() + AfterInput;
        }
        if (drained && Clock::now() >= stopAt) {
            break;
        }
    }

    session.Close();
    PrintLines(comm, lines);
    return exitCode;
}
