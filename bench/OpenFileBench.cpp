// Opening a file into the receive view through the window's Open command (all windows on the
// offscreen platform): how long it took, how long the event loop went without running (from a
// 1 ms probe timer), resident memory before and at its peak, what the view holds afterwards and
// the messages shown.
//
//   bench_open_file FILE            opens FILE (an RTF file needs the extension .rtf)
//   bench_open_file --make-rtf FILE MB
//                                   writes an RTF file of about MB megabytes of coloured traffic
//                                   lines, as the program saves them, to open afterwards

#include "app/AppWindows.h"
#include "base/MessageBox.h"
#include "bench/ProcStatus.h"
#include "bench/StallProbe.h"
#include "mainwindow/MainWindow.h"
#include "support/TempDataHome.h"
#include "text/rtf/Rtf.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

int MakeRtf(const std::string& path, long megabytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const rtf::Color colours[] = {{0, 0, 255}, {200, 0, 0}, {0, 128, 0}};
    long written = 0;
    for (int part = 0; written < megabytes * 1'000'000; ++part) {
        // One document of many lines, written in parts so the writer's copy stays small: the
        // parts' own header and closing brace are cut where they meet.
        rtf::Document doc;
        for (int n = 0; n < 19998; ++n) {
            const int line = part * 19998 + n;
            std::u16string text = u"[12:00:00.000]";
            for (int b = 0; b < 16; ++b) {
                static const char16_t hex[] = u"0123456789ABCDEF";
                text += hex[(line + b) % 16];
                text += hex[(line * 7 + b) % 16];
                text += u' ';
            }
            doc.paragraphs.push_back({{{text, colours[line % 3]}}});
        }
        std::string bytes = rtf::Write(doc);
        const std::size_t body = bytes.find("\\pard");
        std::string chunk = part == 0 ? bytes.substr(0, bytes.rfind('}'))
                                      : bytes.substr(body, bytes.rfind('}') - body);
        out << chunk;
        written += long(chunk.size());
    }
    out << "}";
    std::printf("wrote %s: %.1f MB\n", path.c_str(), double(written) / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--make-rtf")
        return MakeRtf(argv[2], std::atol(argv[3]));
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_open_file FILE | --make-rtf FILE MB\n");
        return 2;
    }
    const std::string file = std::filesystem::absolute(argv[1]).string();
    const testsupport::TempDataHome home; // the user's own settings stay untouched

    QApplication app(argc, argv);
    base::SetMessageBoxHandler([](const base::MessageBoxRequest& box) {
        std::printf("message box: %s\n", box.text.c_str());
        return base::MsgAnswer::Ok;
    });
    std::unique_ptr<MainWindow> main = CreateWindows();
    main->show();
    QApplication::processEvents();
    main->Logs.OpenDialog = [&file](const QString&) { return QString::fromStdString(file); };

    const double before = bench::StatusMb("VmRSS");
    StallProbe probe;
    probe.Start();
    QElapsedTimer took;
    took.start();
    main->openReceiveLogAction->trigger();
    const qint64 ms = took.elapsed();
    // The paint and layout that follow the open are the user's wait too.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    const qint64 stall = probe.Stop();
    std::printf("file %s: %.1f MB\n", file.c_str(), double(std::filesystem::file_size(file)) / 1e6);
    std::printf("open took %lld ms, longest event-loop stall %lld ms\n", (long long)ms,
                (long long)stall);
    std::printf("RSS before %.0f MB, peak %.0f MB, after %.0f MB\n", before,
                bench::StatusMb("VmHWM"), bench::StatusMb("VmRSS"));
    std::printf("view: %d lines, %d characters\n", main->receiveView->LineCount(),
                main->receiveView->TextLength());
    return 0;
}
