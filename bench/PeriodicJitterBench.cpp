// The periodic send's timing as the far end sees it: a one-byte frame is sent every N ms by the
// real periodic timer, send queue, send thread and termios device on a pseudo-terminal, and a
// thread at the far end stamps each arriving byte. Prints frames per second (arrivals over the
// time from the first to the last), the median, 99th percentile and worst interval between
// arrivals, for each interval asked for. With "busy" the far end also sends traffic at 100 kB/s, so
// the pump is drawing the receive view meanwhile.
//
//   bench_periodic_jitter [idle|busy] [seconds per interval] [interval ms ...]
// Defaults: idle, 5 s, intervals 10 20 100.

#include "base/Clock.h"
#include "bench/RawPty.h"
#include "engine/Session.h"
#include "record/SettingsRecord.h"
#include "traffic/TrafficEngine.h"
#include "views/QtTimer.h"
#include "views/RichEdit.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const bool busy = argc > 1 && std::string(argv[1]) == "busy";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::vector<int> intervals;
    for (int i = 3; i < argc; ++i)
        intervals.push_back(std::atoi(argv[i]));
    if (intervals.empty())
        intervals = {10, 20, 100};

    bench::RawPty pty;
    if (!pty.Open())
        return 1;
    const int master = pty.master;
    const char* name = pty.name.c_str();

    SettingsRecord& settings = Settings;
    ApplyFreshSettings(settings);
    settings.ShowReceiving = 1;
    views::RichEdit send, find, show;
    show.resize(900, 500);
    show.show();
    send.setPlainText("55");
    views::QtTimerFactory timers;
    engine::Session session(
        port::OpenSystemDevice, base::SystemClock(),
        {settings.ReadInterval, settings.ReadTotalMultiplier, settings.ReadTotalConstant});
    traffic::TrafficEngine engine(settings, send, find, show, session.Link(), timers,
                                  base::SystemClock());
    settings.ShowTime = 1;
    settings.ShowReceiving = 1;
    port::LineSettings line;
    line.DeviceName = name;
    line.BaudRate = port::BaudRateChoice::br115200;
    try {
        if (!session.Open(line))
            throw engine::ConnectionError(port::FailureKind::Other, "the port did not open");
    } catch (const engine::ConnectionError& failure) {
        std::fprintf(stderr, "%s: %s\n", name, failure.Text.c_str());
        return 1;
    }

    std::mutex mutex;
    std::vector<Clock::time_point> arrivals;
    std::atomic<bool> running{true};
    std::thread reader([&] {
        char buffer[256];
        while (running) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = read(master, buffer, sizeof buffer);
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(mutex);
            for (ssize_t i = 0; i < n; ++i)
                if (static_cast<unsigned char>(buffer[i]) == 0x55)
                    arrivals.push_back(now);
        }
    });
    std::thread feeder([&] {
        const std::string chunk(100, '\x01'); // 100 bytes a millisecond
        while (busy && running) {
            if (write(master, chunk.data(), chunk.size()) < 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::printf("%s, %d s per interval, one-byte frames on %s\n", busy ? "busy" : "idle", seconds,
                name);
    std::printf("interval  frames/s  median ms  p99 ms  worst ms\n");
    for (int interval : intervals) {
        settings.PeriodicLineMode = 1;
        settings.PeriodicFixedLine = 1;
        settings.PeriodicInterval = interval;
        engine.Periodic().Apply();
        {
            std::lock_guard lock(mutex);
            arrivals.clear();
        }
        engine.Periodic().SetRunning(true);
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        app.exec();
        engine.Periodic().SetRunning(false);
        std::vector<Clock::time_point> got;
        {
            std::lock_guard lock(mutex);
            got = arrivals;
        }
        std::vector<double> gaps;
        for (std::size_t i = 1; i < got.size(); ++i)
            gaps.push_back(Ms(got[i] - got[i - 1]));
        std::sort(gaps.begin(), gaps.end());
        if (gaps.empty()) {
            std::printf("%8d  no frames arrived\n", interval);
            continue;
        }
        const double span = Ms(got.back() - got.front()) / 1000.0;
        std::printf("%8d  %8.1f  %9.2f  %6.2f  %8.2f\n", interval, double(gaps.size()) / span,
                    gaps[gaps.size() / 2], gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)],
                    gaps.back());
    }
    running = false;
    reader.join();
    feeder.join();
    session.Close();
    return 0;
}
