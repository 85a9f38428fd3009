// Reconnecting, measured on the engine as ombrixa-cli and the window run it: a pseudo-terminal
// behind a link (socat's link= makes the same) vanishes, the session waits for it, and the link
// comes back to a new pseudo-terminal. Prints, per round, the time from the link being back to
// the first received line taken from the engine (the far end writes a byte every 2 ms until one
// arrives), for sessions with the CLI's settling time (0 ms) and the window's (100 ms), which a
// device that came back does not wait out; and the CPU time the process spent while it waited
// 3 s for a device that stayed away.
//
//     bench_reconnect [rounds]

#include "engine/Session.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Pty {
    int master = -1, slave = -1;
    std::string name;
    Pty() {
        char path[256] = {};
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        name = path;
    }
    ~Pty() {
        close(master);
        close(slave);
    }
};

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds within) {
    const auto end = Clock::now() + within;
    while (!done()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One round: the device goes, the session waits, the device comes back. The time from its
// return to the first line, in ms; negative on failure.
double Round(engine::Session& session, const fs::path& link, std::unique_ptr<Pty>& pty) {
    engine::Connection& comm = session.Link();
    auto next = std::make_unique<Pty>(); // made first: another node name
    fs::remove(link);
    pty.reset();
    if (!WaitFor([&] { return comm.DeviceLost.load(); }, 5s))
        return -1;
    session.Suspend();
    std::atomic<bool> made{false};
    session.BeginReopen([&] { made = true; });
    std::this_thread::sleep_for(50ms);
    pty = std::move(next);
    fs::create_symlink(pty->name, link);
    const auto back = Clock::now();
    std::vector<engine::TrafficLine> lines;
    for (;;) {
        if (Clock::now() - back > 5s)
            return -1;
        (void)!write(pty->master, "\x55", 1);
        std::this_thread::sleep_for(2ms);
        if (made.exchange(false) && !session.FinishOpen())
            return -1;
        lines.clear();
        if (comm.TakeLines(lines))
            break;
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - back).count();
}

void Measure(uint32_t settleMs, int rounds, const fs::path& folder) {
    uint32_t interval = 5, multiplier = 0, constant = 0;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {interval, multiplier, constant}, settleMs);
    const fs::path link = folder / "board";
    auto pty = std::make_unique<Pty>();
    fs::create_symlink(pty->name, link);
    port::LineSettings line;
    line.DeviceName = link.string();
    line.Timeouts.ReadIntervalTimeout = interval;
    if (!session.Open(line)) {
        std::fprintf(stderr, "open failed\n");
        std::exit(1);
    }
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const double ms = Round(session, link, pty);
        if (ms < 0) {
            std::fprintf(stderr, "round %d failed\n", i);
            std::exit(1);
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("settle %3u ms: device back -> lines flowing: median %.1f ms, min %.1f, max %.1f "
                "(%d rounds)\n",
                settleMs, times[times.size() / 2], times.front(), times.back(), rounds);
    session.Close();
    fs::remove(link);
}

void MeasureIdleWait(const fs::path& folder) {
    uint32_t interval = 5, multiplier = 0, constant = 0;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {interval, multiplier, constant});
    const fs::path link = folder / "idle";
    auto pty = std::make_unique<Pty>();
    fs::create_symlink(pty->name, link);
    port::LineSettings line;
    line.DeviceName = link.string();
    session.Open(line);
    fs::remove(link);
    pty.reset();
    WaitFor([&] { return session.Link().DeviceLost.load(); }, 5s);
    session.Suspend();
    session.BeginReopen({});
    const double before = CpuMs();
    const auto start = Clock::now();
    std::this_thread::sleep_for(3s);
    const double cpu = CpuMs() - before;
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("waiting for a device that stays away: %.2f ms CPU in %.0f ms (%.3f%%)\n", cpu,
                wall, 100.0 * cpu / wall);
    session.Close();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::string pattern = (fs::temp_directory_path() / "ombrixa-reconnect-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = pattern;
    Measure(0, rounds, folder);
    Measure(100, rounds, folder);
    MeasureIdleWait(folder);
    fs::remove_all(folder);
    return 0;
}
