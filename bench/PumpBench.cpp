// From port to screen under load: a pseudo-terminal is fed at a fixed byte rate while the real
// receive thread, traffic pump and receive view run on the offscreen platform. Prints bytes
// shown against bytes sent, the longest stall of the GUI event loop and the CPU time used.
//
//   bench_pump [tagged|terminal|idle] [seconds] [bytes per second]
// Defaults: tagged, 30 s, 1200000 B/s (the USB full-speed ceiling). "idle" opens the port and
// sends nothing.

#include "base/Clock.h"
#include "bench/RawPty.h"
#include "bench/StallProbe.h"
#include "engine/Session.h"
#include "record/SettingsRecord.h"
#include "traffic/TrafficEngine.h"
#include "views/QtTimer.h"
#include "views/RichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

double CpuSeconds() {
    // Covers every thread of the process, so the feeder's writes count in the CPU figure too.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the bytes that reach the view as data (hex pairs in the data colour).
class CountingView final : public views::RichEdit {
public:
    void SetInsertionColor(text::ColorRef color) override {
        // Any colour but the prefix colour marks data. The flag holds until the next colour
        // change, so the colour has to be set before the text it belongs to; text inserted before
        // any colour is set is not counted.
        dataColour_ = color != traffic::PrefixColor;
        RichEdit::SetInsertionColor(color);
    }
    void InsertAtCaret(std::u16string_view text) override {
        if (dataColour_) {
            // Spaces and line breaks are skipped: "01 0A " has 4 digits and counts as 2 bytes. The
            // halving is done per call, so the count relies on both digits of a pair arriving in
            // the same call.
            int digits = 0;
            for (char16_t c : text)
                digits += (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
            shownBytes += uint64_t(digits / 2);
        }
        RichEdit::InsertAtCaret(text);
    }
    uint64_t shownBytes = 0;

private:
    bool dataColour_ = false;
};

} // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is constructed, which picks the platform plugin; a
    // platform already chosen in the environment is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "tagged";
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    // In idle mode a rate given on the command line is ignored; 0 makes the feeder return at once.
    const long rate = mode == "idle" ? 0 : (argc > 3 ? std::atol(argv[3]) : 1200000);

    bench::RawPty pty;
    if (!pty.Open())
        return 1;
    const int master = pty.master;
    const char* name = pty.name.c_str();

    SettingsRecord& settings = Settings;
    // Comes before the session and the line settings are built, since both take their timeouts
    // from these fields.
    ApplyFreshSettings(settings);
    settings.ShowReceiving = 1;
    if (mode == "terminal") {
        settings.ShowTime = 0;
        settings.ShowRxTx = 0;
    }

    CountingView show;
    views::RichEdit send, find;
    show.resize(900, 500);
    show.show();
    views::QtTimerFactory timers;
    engine::Session session(
        port::OpenSystemDevice, base::SystemClock(),
        {settings.ReadInterval, settings.ReadTotalMultiplier, settings.ReadTotalConstant});
    engine::Connection& comm = session.Link();
    traffic::TrafficEngine engine(settings, send, find, show, comm, timers, base::SystemClock());
    port::LineSettings line;
    line.DeviceName = name;
    line.BaudRate = port::BaudRateChoice::br256000;
    line.Timeouts = {settings.ReadInterval, settings.ReadTotalMultiplier,
                     settings.ReadTotalConstant, settings.WriteTotalMultiplier,
                     settings.WriteTotalConstant};
    try {
        // A plain false is turned into the exception, so both kinds of failure end in the one
        // message below. The feeder thread does not exist yet, so returning from there leaves
        // nothing to join.
        if (!session.Open(line))
            throw engine::ConnectionError(port::FailureKind::Other, "the port did not open");
    } catch (const engine::ConnectionError& failure) {
        std::fprintf(stderr, "%s: %s\n", name, failure.Text.c_str());
        return 1;
    }

    StallProbe probe;

    std::atomic<bool> feeding{true};
    std::atomic<uint64_t> sent{0};
    std::thread feeder([&] {
        if (rate == 0)
            return;
        // One millisecond's worth of bytes: 1200000 B/s gives chunks of 1200.
        std::string chunk(size_t(rate / 1000), '\0');
        // Steps of 7 modulo 256 (0, 7, 14, ...) go through all 256 byte values before repeating.
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 7);
        auto next = std::chrono::steady_clock::now();
        while (feeding) {
            // The deadline advances from the previous deadline, not from the current time, so a
            // round that ran late is followed by rounds without sleep until the average rate is
            // caught up.
            next += std::chrono::milliseconds(1);
            size_t off = 0;
            // A write may take only part of the chunk, so the rest is offered again. The flag is
            // tested here as well, so that retries end when the run does.
            while (off < chunk.size() && feeding) {
                ssize_t n = write(master, chunk.data() + off, chunk.size() - off);
                if (n > 0)
                    off += size_t(n);
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            // Adds what was written, not the chunk size, as the stop can cut a chunk short.
            sent += off;
            std::this_thread::sleep_until(next);
        }
    });

    // Taken after the windows and the port are up, which keeps start-up cost out of the figure.
    const double cpuStart = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    probe.Start();
    QTimer::singleShot(seconds * 1000, [&] {
        feeding = false;
        // Let the last lines drain into the view before counting.
        QTimer::singleShot(300, &app, &QApplication::quit);
    });
    app.exec();
    // The feeder uses locals of main by reference and must end before they do; after the join the
    // sent count is final.
    feeder.join();
    const double cpu = CpuSeconds() - cpuStart;
    // Includes the 300 ms of draining, as the CPU time does, so a 30 s run shows about 30.3 s.
    const double elapsed = double(wall.elapsed()) / 1000.0;
    session.Close();

    std::printf("mode %s, %d s, target %ld B/s\n", mode.c_str(), seconds, rate);
    // The rate is taken over the feeding time alone, without the drain.
    std::printf("bytes sent      %llu (%.0f B/s)\n", (unsigned long long)sent.load(),
                double(sent.load()) / seconds);
    std::printf("bytes received  %" PRIu64 " (RxCount)\n", comm.RxCount.load());
    std::printf("bytes shown     %llu (%.2f%% of sent)\n", (unsigned long long)show.shownBytes,
                sent ? 100.0 * double(show.shownBytes) / double(sent.load()) : 0.0);
    std::printf("view lines      %d\n", show.LineCount());
    std::printf("longest GUI stall %lld ms\n", (long long)probe.LongestMs());
    // Time of all threads is summed, so the share can exceed 100%.
    std::printf("CPU time        %.2f s over %.2f s wall (%.1f%% of one core)\n", cpu, elapsed,
                100.0 * cpu / elapsed);
    return 0;
}
