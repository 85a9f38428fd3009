// Auto save under load: traffic lines arrive at a fixed byte rate (queued as the receive thread
// queues them), the real pump shows them in the receive view and stages them for auto save,
// which writes a file every N lines into a folder. Prints the longest stall of the GUI event
// loop, the files written and the lines they hold.
//
//   bench_autosave [seconds] [bytes per second] [bytes per line] [lines per file] [folder]
// Defaults: 30 s, 1200000 B/s, 64 bytes a line, 120000 lines a file, a fresh folder under the
// system's temporary folder (removed afterwards; a folder given is left as it is). 0 lines a
// file switches auto save off, for the figure to compare with.

#include "base/Clock.h"
#include "bench/StallProbe.h"
#include "engine/Connection.h"
#include "engine/SendQueue.h"
#include "record/SettingsRecord.h"
#include "text/TextCodec.h"
#include "text/rtf/Rtf.h"
#include "traffic/TrafficEngine.h"
#include "views/QtTimer.h"
#include "views/RichEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Paragraphs of every ".rtf" file in the folder, files in the order they were written.
std::size_t CountSavedLines(const std::filesystem::path& folder, std::size_t& files) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".rtf")
            found.push_back(entry.path());
    files = found.size();
    std::size_t lines = 0;
    for (const auto& file : found) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        lines += rtf::Read(bytes).document.paragraphs.size();
    }
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const long rate = argc > 2 ? std::atol(argv[2]) : 1200000;
    const int lineBytes = std::max(1, argc > 3 ? std::atoi(argv[3]) : 64);
    const int linesPerFile = argc > 4 ? std::atoi(argv[4]) : 120000;
    const bool ownFolder = argc <= 5;
    std::filesystem::path folder;
    if (ownFolder) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ombrixa-autosave-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = pattern;
    } else {
        folder = argv[5];
    }

    SettingsRecord& settings = Settings;
    ApplyFreshSettings(settings);
    settings.ShowReceiving = 1;
    settings.AutoSaveLines = linesPerFile;
    settings.AutoSaveFolder.Set(folder.string());

    views::RichEdit show, send, find;
    show.resize(900, 500);
    show.show();
    find.resize(900, 200);
    find.show();
    views::QtTimerFactory timers;
    engine::SendQueue queue;
    engine::Connection comm(queue);
    traffic::TrafficEngine engine(settings, send, find, show, comm, timers, base::SystemClock());
    engine.AutoSave().SetEnabled(linesPerFile > 0);

    StallProbe probe;
    // The status timer's trim of the views, as the main window runs it.
    QTimer status;
    status.setInterval(100);
    QObject::connect(&status, &QTimer::timeout, [&] {
        for (views::RichEdit* view : {&show, &find})
            traffic::HoldToViewLineLimit(*view);
    });

    // Lines of lineBytes bytes, as many a millisecond as the rate asks for.
    std::atomic<bool> feeding{true};
    std::atomic<uint64_t> sentLines{0};
    std::thread feeder([&] {
        std::string bytes(std::size_t(lineBytes), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        const double linesPerMs = double(rate) / 1000.0 / lineBytes;
        double due = 0;
        auto next = std::chrono::steady_clock::now();
        while (feeding) {
            next += std::chrono::milliseconds(1);
            due += linesPerMs;
            const base::TimeOfDay now = base::SystemClock().LocalTimeOfDay();
            for (; due >= 1; due -= 1) {
                if (comm.QueueLine(
                        {engine::Direction::Received, now, engine::TrafficData::Of(bytes, true)}))
                    ++sentLines;
            }
            std::this_thread::sleep_until(next);
        }
    });

    probe.Start();
    status.start();
    QTimer::singleShot(seconds * 1000, [&] {
        feeding = false;
        QTimer::singleShot(500, &app, &QApplication::quit);
    });
    app.exec();
    feeder.join();
    const uint64_t sent = sentLines.load();
    // Let the writer finish what it was given.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (engine.AutoSave().Writer().Busy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    std::size_t files = 0;
    const std::size_t saved = CountSavedLines(folder, files);
    std::printf("%d s at %ld B/s, %d-byte lines, %d lines a file, folder %s\n", seconds, rate,
                lineBytes, linesPerFile, folder.c_str());
    std::printf("lines queued     %llu (%.0f lines/s)\n", (unsigned long long)sent,
                double(sent) / seconds);
    std::printf("files written    %zu holding %zu lines, %d lines still staged\n", files, saved,
                traffic::ContentLineCount(find));
    std::printf("longest GUI stall %lld ms\n", (long long)probe.LongestMs());
    if (ownFolder)
        std::filesystem::remove_all(folder);
    return 0;
}
