// The whole program under a device: all windows (on the offscreen platform, or on the X display
// when DISPLAY is set), a pseudo-terminal in the port list, opened with "Start", the default
// display (hex with time stamps) or terminal display (no time stamps or tags, so no line
// breaks), while a feeder writes random bytes into the other end of the pseudo-terminal. Prints
// the CPU time used, how long the event loop went without running (p95 and longest, from a 2 ms
// probe timer inside the program; not run in idle mode, where it would be the only thing awake),
// on an X display also how long the window took to answer a window manager's ping through the X
// server (every 100 ms, from a thread with its own X connection; bench/XPingProbe.h), peak and
// sampled resident memory, bytes fed (and the rate reached), bytes the engine counted (RX) and
// bytes the view showed (characters added to the view / 3: hex pairs and a space), how often the
// receive view painted (and in how many paints the newest byte was in the viewport), and how long
// the view went on changing after the feed stopped. The CPU figure is the whole process's; the
// feeder's own thread is also given.
//
//   bench_window [hex|terminal|idle] [seconds] [bytes per second, 0: as fast as the pty takes]
// Defaults: hex, 30 s, 1200000 B/s. "idle" opens the port and sends nothing. At 0 the feeder
// writes 64 KiB at a time into the blocking pty master, so the rate is what the program's
// reading lets through.
//
// QT_QPA_PLATFORM chooses the platform; without it the bench takes xcb when DISPLAY is set and
// offscreen otherwise. The ping needs a display without a window manager (the probe plays one).
// bench/window-bench.sh runs the bench on an Xvfb display of its own; with --a11y under a D-Bus
// session with the accessibility bus on and a listener that follows the views' text changes as a
// screen reader does; with --socat on a pty pair that socat relays (OMBRIXA_BENCH_PORT is the
// program's end, OMBRIXA_BENCH_FEED the device's), as a user who tries the program without
// hardware has it:
//
//   bench/window-bench.sh [--a11y] [--socat] [--display N] BENCH_WINDOW [bench_window arguments]
//
// Idle cost: `bench_window idle 70`, and the process's CPU and per-thread wake-ups over 60 s from
// /proc/<pid>/stat and /proc/<pid>/task/*/schedstat (README, "Benchmarks").

#include "app/AppWindows.h"
#include "base/MessageBox.h"
#include "bench/ProcStatus.h"
#include "bench/RawPty.h"
#ifdef OMBRIXA_BENCH_XCB
#include "bench/XPingProbe.h"
#endif
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template <typename Sample> double Percentile(std::vector<Sample> samples, double p) {
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return double(samples[std::min(samples.size() - 1, size_t(p * double(samples.size())))]);
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", qgetenv("DISPLAY").isEmpty() ? "offscreen" : "xcb");
    const std::string mode = argc > 1 ? argv[1] : "hex";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const long rate = mode == "idle" ? -1 : (argc > 3 ? std::atol(argv[3]) : 1200000);
    if (mode != "hex" && mode != "terminal" && mode != "idle") {
        std::fprintf(stderr, "usage: bench_window [hex|terminal|idle] [seconds] [bytes/s]\n");
        return 2;
    }

    std::string home = (std::filesystem::temp_directory_path() / "ombrixa-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // The port and the device end: a pseudo-terminal pair of the bench's own, or the two ends
    // of a pair another program relays (socat), given by OMBRIXA_BENCH_PORT and
    // OMBRIXA_BENCH_FEED.
    bench::RawPty pty;
    const char* givenPort = std::getenv("OMBRIXA_BENCH_PORT");
    const char* givenFeed = std::getenv("OMBRIXA_BENCH_FEED");
    if (givenPort && givenFeed) {
        pty.name = givenPort;
        pty.master = ::open(givenFeed, O_WRONLY | O_NOCTTY);
        if (pty.master < 0) {
            std::perror(givenFeed);
            return 1;
        }
    } else {
        if (!pty.Open())
            return 1;
        ::close(pty.slave); // the program opens it by name
        pty.slave = -1;
    }
    const int master = pty.master;
    const char* name = pty.name.c_str();

    QApplication app(argc, argv);
    base::SetMessageBoxHandler([](const base::MessageBoxRequest& box) {
        std::fprintf(stderr, "message box: %s\n", box.text.c_str());
        return base::MsgAnswer::Ok;
    });
    std::unique_ptr<MainWindow> main = CreateWindows();
    main->CommandLinePorts = QStringList{QString(name)};
    if (mode == "terminal") {
        Settings.ShowTime = 0;
        Settings.ShowRxTx = 0;
    }
    main->show();
    QApplication::processEvents();
    const int index = main->portList->findText(name);
    if (index < 0) {
        std::fprintf(stderr, "%s is not in the port list\n", name);
        return 1;
    }
    main->portList->setCurrentIndex(index);
    emit main->portList->activated(index);
    main->startButton->click();
    engine::Connection& comm = main->Engine->Link();
    if (!comm.Port.Connected()) {
        std::fprintf(stderr, "%s did not open\n", name);
        return 1;
    }

    // Characters added to the view, and when it last changed.
    QElapsedTimer wall;
    std::atomic<qint64> feedEnd{-1};
    uint64_t added = 0;
    qint64 lastChange = 0;
    QObject::connect(main->receiveView, &views::TrafficView::ContentsChange,
                     [&](int, int charsRemoved, int charsAdded) {
                         // A change of format reports its range as removed and added again.
                         added += uint64_t(std::max(charsAdded - charsRemoved, 0));
                         lastChange = wall.elapsed();
                     });

    // Paints of the receive view: each lays out and draws what the view shows. Before each
    // paint the character of the newest byte (the last one before the text's closing break) is
    // looked for in the viewport: fully within its height, and its left edge within its width.
    struct PaintCounter : QObject {
        views::TrafficView* view = nullptr;
        uint64_t paints = 0;
        uint64_t newestRowShown = 0;
        uint64_t newestShown = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() != QEvent::Paint)
                return false;
            ++paints;
            int last = view->TextLength() - 1;
            if (last > 0 && view->Store().Text(last, last + 1) == u"\r")
                --last;
            const QRect area = view->viewport()->rect();
            const QRect newest = view->CaretRect(std::max(0, last));
            const bool row = newest.top() >= area.top() && newest.bottom() <= area.bottom();
            newestRowShown += row;
            newestShown += row && newest.left() >= area.left() && newest.left() <= area.right();
            return false;
        }
    } paintCounter;
    paintCounter.view = main->receiveView;
    main->receiveView->viewport()->installEventFilter(&paintCounter);

    std::vector<qint64> gaps;
    QElapsedTimer sinceProbe;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout, [&] { gaps.push_back(sinceProbe.restart()); });

    std::vector<double> rssSeries;
    QTimer sampler;
    sampler.setInterval(seconds >= 120 ? 30000 : 5000);
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { rssSeries.push_back(bench::StatusMb("VmRSS")); });

    std::atomic<bool> feeding{true};
    std::atomic<uint64_t> sent{0};
    std::atomic<double> feederCpu{0};
    std::thread feeder([&] {
        if (rate < 0)
            return;
        std::vector<char> noise(1 << 16);
        std::mt19937 random(42);
        for (char& c : noise)
            c = char(random());
        const size_t chunk = rate > 0 ? size_t(rate / 1000) : noise.size();
        size_t at = 0;
        auto next = std::chrono::steady_clock::now();
        while (feeding) {
            size_t off = 0;
            while (off < chunk && feeding) {
                size_t want = std::min(chunk - off, noise.size() - at);
                ssize_t n = ::write(master, noise.data() + at, want);
                if (n > 0) {
                    off += size_t(n);
                    at = (at + size_t(n)) % noise.size();
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            sent += off;
            if (rate > 0) {
                next += std::chrono::milliseconds(1);
                std::this_thread::sleep_until(next);
            }
        }
        feedEnd = wall.elapsed();
        timespec used{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
        feederCpu = double(used.tv_sec) + double(used.tv_nsec) / 1e9;
    });

#ifdef OMBRIXA_BENCH_XCB
    bench::XPingProbe xPing;
    const bool pinging = QApplication::platformName() == "xcb" && mode != "idle" &&
                         xPing.Start(uint32_t(main->winId()));
#else
    const bool pinging = false;
#endif

    const double cpuStart = CpuSeconds();
    wall.start();
    sinceProbe.start();
    if (mode != "idle")
        probe.start();
    sampler.start();
    QTimer::singleShot(seconds * 1000, [&] {
        feeding = false;
        // Up to 5 s for the view to finish what it has.
        QTimer::singleShot(5000, &app, &QApplication::quit);
    });
    app.exec();
#ifdef OMBRIXA_BENCH_XCB
    xPing.Stop();
    const std::vector<double> pings = xPing.RoundTrips();
#else
    const std::vector<double> pings;
#endif
    feeder.join();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = CpuSeconds() - cpuStart;
    const uint64_t rx = comm.RxCount.load();

    std::printf("mode %s, %d s, %s\n", mode.c_str(), seconds,
                rate < 0   ? "no traffic"
                : rate > 0 ? (std::to_string(rate) + " B/s").c_str()
                           : "as fast as the pty takes");
    std::printf("platform        %s, accessibility %s\n",
                QApplication::platformName().toUtf8().constData(),
                QAccessible::isActive() ? "active" : "off");
    std::printf("CPU             %.1f%% of one core (%.2f s over %.2f s, including 5 s after)\n",
                100.0 * cpu / elapsed, cpu, elapsed);
    // The feeder stands in for the device: its writes are the bench's, not the program's.
    std::printf("  without feeder %.1f%% (the feeder's thread used %.2f s)\n",
                100.0 * (cpu - feederCpu) / elapsed, feederCpu.load());
    std::printf("peak RSS        %.1f MB\n", bench::StatusMb("VmHWM"));
    std::printf("RSS samples MB ");
    for (double mb : rssSeries)
        std::printf(" %.0f", mb);
    std::printf("\n");
    if (mode != "idle") {
        std::printf("event loop gap  p95 %.0f ms, longest %.0f ms (2 ms probe, %zu samples)\n",
                    Percentile(gaps, 0.95), Percentile(gaps, 1.0), gaps.size());
        if (pinging)
            std::printf("X ping answer   p95 %.0f ms, longest %.0f ms (every 100 ms through the X "
                        "server, %zu pings)\n",
                        Percentile(pings, 0.95), Percentile(pings, 1.0), pings.size());
        std::printf("bytes fed       %llu (%.2f MB/s)\n", (unsigned long long)sent.load(),
                    double(sent.load()) / seconds / 1e6);
        std::printf("bytes in RX     %llu (RX - fed: %lld)\n", (unsigned long long)rx,
                    (long long)rx - (long long)sent.load());
        std::printf("bytes shown     ~%llu (%.1f%% of RX)\n", (unsigned long long)(added / 3),
                    rx ? 100.0 * double(added / 3) / double(rx) : 0.0);
        std::printf("not shown       %llu bytes (marked in the view)\n",
                    (unsigned long long)main->Traffic->Pump().DroppedBytes());
        std::printf("view paints     %llu (%.0f per second)\n",
                    (unsigned long long)paintCounter.paints, double(paintCounter.paints) / elapsed);
        std::printf(
            "newest byte     its row on screen in %llu of %llu paints, the byte too in %llu\n",
            (unsigned long long)paintCounter.newestRowShown,
            (unsigned long long)paintCounter.paints, (unsigned long long)paintCounter.newestShown);
        std::printf("view busy after feed end  %lld ms\n",
                    (long long)std::max<qint64>(0, lastChange - feedEnd.load()));
    }
    main->startButton->click();
    main->close();
    std::filesystem::remove_all(home);
    return 0;
}
