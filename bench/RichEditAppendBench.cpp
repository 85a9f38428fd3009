// Appending traffic to the rich-text view, the way the traffic pump does it: caret to end,
// font, grey prefix, coloured data. Prints milliseconds per 1000 appends along the run, so a
// cost that grows with the view's size shows up as a rising figure.
//
//   bench_richedit_append [lines] [terminal-appends]   (defaults 100000 and 5000)

#include "views/RichEdit.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr text::ColorRef kGrey = 0x808080, kBlue = 0xC80000;

struct Run {
    const char* name;
    int appends;
    bool wrap;
    bool lineBreaks;
};

void Measure(const Run& run) {
    if (run.appends <= 0)
        return;
    views::RichEdit view;
    view.resize(900, 600);
    view.SetWordWrap(run.wrap);
    view.show();
    QApplication::processEvents();

    // ~50 characters per line: 16 bytes as hex pairs after an 18-character prefix.
    const std::u16string prefix = u"[09:15:02.347 Rx] ";
    const std::u16string data = u"01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10";
    const std::u16string chunk = run.lineBreaks ? data + u"\n" : data + u" ";

    std::printf("%s: %d appends, word wrap %s\n", run.name, run.appends, run.wrap ? "on" : "off");
    QElapsedTimer total, block;
    total.start();
    block.start();
    double worst = 0;
    for (int i = 1; i <= run.appends; ++i) {
        view.MoveCaretToEnd();
        view.SetInsertionFont("Courier New", false, false, false);
        if (run.lineBreaks) {
            view.SetInsertionColor(kGrey);
            view.InsertAtCaret(prefix);
        }
        view.SetInsertionColor(kBlue);
        view.InsertAtCaret(chunk);
        // The pump runs from a 1 ms timer; let the view paint about as often as it would.
        if (i % 20 == 0)
            QApplication::processEvents();
        if (i % 1000 == 0) {
            const double ms = double(block.nsecsElapsed()) / 1e6;
            worst = std::max(worst, ms);
            if (i == 1000 || i % (run.appends / 5 < 1000 ? 1000 : run.appends / 5) == 0)
                std::printf("  after %6d: %8.1f ms per 1000 appends\n", i, ms);
            block.restart();
        }
    }
    QApplication::processEvents();
    const double ms = double(total.nsecsElapsed()) / 1e6;
    std::printf("  total %.0f ms, mean %.1f ms per 1000, worst %.1f ms per 1000; %d lines, "
                "%d characters\n",
                ms, ms * 1000.0 / run.appends, worst, view.LineCount(), view.TextLength());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int terminal = argc > 2 ? std::atoi(argv[2]) : 5000;
    Measure({"traffic lines", lines, false, true});
    Measure({"no line breaks (terminal display)", terminal, true, false});
    Measure({"no line breaks (terminal display)", terminal, false, false});
    return 0;
}
