// Find over a full receive view: 120,000 traffic lines (time stamp and 16 data bytes, every
// fourth line ending in 0D 0A), the whole program on the offscreen platform. Prints the time of
// a Find All of "0D 0A" (a quarter of the lines match, then every line), of a Find Next from the
// end of the view that has to go round to the first line, and of one that finds nothing at all,
// each with the longest stall of the GUI event loop while it ran.
//
//   bench_find [lines]      (default 120000)

#include "app/AppWindows.h"
#include "base/MessageBox.h"
#include "bench/StallProbe.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "tools/FindDialog.h"
#include "tools/SearchOutputWindow.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace {

// CPU time of the process so far (the machine may be shared: wall time alone says little).
double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

std::string TrafficLines(int lines) {
    std::string text;
    char line[96];
    for (int i = 0; i < lines; ++i) {
        const int ms = i * 3;
        std::snprintf(line, sizeof line,
                      "[%02d:%02d:%02d.%03d] 02 %02X %02X 10 20 30 40 50 60 70 80 90 A0 B0 %s\n",
                      ms / 3600000 % 24, ms / 60000 % 60, ms / 1000 % 60, ms % 1000, i & 0xFF,
                      (i >> 8) & 0xFF, i % 4 == 3 ? "0D 0A" : "C0 03");
        text += line;
    }
    return text;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const int lines = argc > 1 ? std::atoi(argv[1]) : 120000;
    std::string home = (std::filesystem::temp_directory_path() / "ombrixa-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    QApplication app(argc, argv);

    // "Not Found": the first question of a search goes on from the beginning, the second stops.
    int questions = 0;
    base::SetMessageBoxHandler([&questions](const base::MessageBoxRequest&) {
        return ++questions == 1 ? base::MsgAnswer::Ok : base::MsgAnswer::Cancel;
    });
    {
        std::unique_ptr<MainWindow> main = CreateWindows();
        main->show();
        QApplication::processEvents();
        FindDialog& dialog = *main->Windows.findDialog;
        views::TrafficView* view = main->receiveView;
        views::TrafficView* output = main->Windows.searchOutput->outputView;
        view->LoadFromBytes(TrafficLines(lines), false);
        view->MoveCaretToEnd();
        // The view lays itself out and paints before anything is measured.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::printf("receive view    %d lines, %d characters\n", view->LineCount() - 1,
                    view->TextLength());

        StallProbe probe;
        const auto findAll = [&](const char* text, bool matchCase) {
            dialog.findTextEdit->setText(text);
            dialog.findAllCheck->setChecked(true);
            dialog.matchCaseCheck->setChecked(matchCase);
            QElapsedTimer clock;
            probe.Start();
            const double cpu = CpuMs();
            clock.start();
            dialog.findNextButton->click();
            while (dialog.Searching())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            const qint64 ms = clock.elapsed();
            std::printf("Find All %-8s %6d lines found in %5lld ms (CPU %5.0f ms), longest GUI "
                        "stall %3lld ms\n",
                        text, output->LineCount() - 1, (long long)ms, CpuMs() - cpu,
                        (long long)probe.Stop());
        };
        const auto findNext = [&](const char* label, const char* text) {
            view->MoveCaretToEnd();
            dialog.hide();
            dialog.show(); // starts at the caret, the end of the view
            dialog.findTextEdit->setText(text);
            dialog.findAllCheck->setChecked(false);
            dialog.matchCaseCheck->setChecked(false);
            QApplication::processEvents();
            questions = 0;
            QElapsedTimer clock;
            probe.Start();
            const double cpu = CpuMs();
            clock.start();
            dialog.findNextButton->click();
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            const double cpuMs = CpuMs() - cpu;
            QApplication::processEvents();
            std::printf("Find Next %-24s %8.2f ms (CPU %6.2f ms), longest GUI stall %3lld ms "
                        "(%d questions, selection at %d)\n",
                        label, ms, cpuMs, (long long)probe.Stop(), questions,
                        view->HasSelection() ? view->SelectionStart() : -1);
        };

        for (int round = 0; round < 2; ++round) {
            findAll("0D 0A", true);
            findAll("0d 0a", false);
            findAll("]", true); // every line
            findNext("round to the first line", "02 00 00");
            findNext("finding nothing", "ff ff ff");
        }
        main->close();
    }
    std::filesystem::remove_all(home);
    return 0;
}
