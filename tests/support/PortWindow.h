#pragma once
// The whole program with a real pseudo-terminal offered in its port list (as `--port PATH`
// offers it), driven through the main window the way a user drives it: choose list items, click
// toolbar buttons, read status panels and the receive view. GUI thread only.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "support/PtyPair.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QComboBox>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Picks an item as a user does: the list shows it and reports the choice.
inline bool Choose(QComboBox* list, const QString& item) {
    const int index = list->findText(item);
    if (index < 0)
        return false;
    list->setCurrentIndex(index);
    emit list->activated(index);
    return true;
}

// The text of a view with every line break as '\n'.
inline std::string ViewText(const text::IRichEdit* view) {
    std::u16string text = view->Text();
    std::replace(text.begin(), text.end(), u'\r', u'\n');
    return QString::fromStdU16String(text).toStdString();
}

// A view's text as runs of one colour, in order: what a save and an open must keep.
using ColourRuns = std::vector<std::pair<std::string, QColor>>;
inline ColourRuns Runs(const views::RichEdit* view) {
    ColourRuns runs;
    const QTextDocument* doc = view->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QColor colour = fragment.charFormat().foreground().color();
            const std::string text = fragment.text().toStdString();
            if (!runs.empty() && runs.back().second == colour)
                runs.back().first += text;
            else
                runs.emplace_back(text, colour);
        }
        if (block.next().isValid() && !runs.empty())
            runs.back().first += '\n';
    }
    return runs;
}
inline ColourRuns Runs(const views::TrafficView* view) {
    ColourRuns runs;
    const text::LineStore& lines = view->Store();
    for (int n = 0; n < lines.LineCount(); ++n) {
        const std::u16string_view text = lines.LineText(n);
        for (const text::LineStore::Run& run : lines.LineRuns(n)) {
            const QColor colour = views::RichEdit::ToQColor(lines.Style(run.style).color);
            const std::string piece =
                QString::fromStdU16String(
                    std::u16string(
                        text.substr(std::size_t(run.from), std::size_t(run.to - run.from))))
                    .toStdString();
            if (!runs.empty() && runs.back().second == colour)
                runs.back().first += piece;
            else
                runs.emplace_back(piece, colour);
        }
        if (n + 1 < lines.LineCount() && !runs.empty())
            runs.back().first += '\n';
    }
    return runs;
}

// What the status bar says the port is doing besides being open or closed; "" while hidden.
inline QString PortState(MainWindow& m) {
    const QLabel* state = NamedChild<MainStatusBar>(&m, "mainStatusBar")->PortState;
    return state->isVisible() ? state->text() : "";
}

class PortWindow {
public:
    // extraPorts join the pseudo-terminal in the port list; devices, when given, replaces the
    // engine's devices (every port name then opens the fake).
    explicit PortWindow(QStringList extraPorts = {}, port::DeviceFactory devices = {})
        : app({}, [&](MainWindow& m) {
              m.CommandLinePorts = extraPorts << QString::fromStdString(pty.SlavePath());
              if (devices)
                  m.EngineDevices = std::move(devices);
          }) {}

    MainWindow& Main() { return *app.main; }
    bool Connected() { return Main().Engine->Link().Port.Connected(); }
    QString Panel(int index) {
        return testsupport::NamedChild<MainStatusBar>(&Main(), "mainStatusBar")
            ->Panels[index]
            ->text();
    }

    // Chooses the port and clicks "Start"; true when the port is open afterwards.
    bool Open(const QString& port) {
        if (!Choose(Main().portList, port))
            return false;
        app.ClickStart();
        return Connected();
    }
    bool OpenPty() { return Open(QString::fromStdString(pty.SlavePath())); }
    // Clicks "Start" on an open port; true when it is closed afterwards.
    bool Close() {
        Main().startButton->click();
        return !Connected();
    }
    // Waits for the next status ticks to show `text` in a panel. The panel is blanked first, so
    // a text left by an earlier tick does not count.
    bool WaitPanel(int index, const QString& text, int timeoutMs = 2000) {
        testsupport::NamedChild<MainStatusBar>(&Main(), "mainStatusBar")->Panels[index]->clear();
        return app.WaitFor([&] { return Panel(index) == text; }, timeoutMs);
    }
    // Waits until the receive view contains `part`.
    bool WaitShown(const std::string& part, int timeoutMs = 3000) {
        return app.WaitFor(
            [&] { return ViewText(Main().receiveView).find(part) != std::string::npos; },
            timeoutMs);
    }

    PtyPair pty;
    AppHarness app;
};

} // namespace testsupport
