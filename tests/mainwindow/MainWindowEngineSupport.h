#pragma once
// What the main window's engine tests share: a program on a real pseudo-terminal, the colour runs
// of a view, a status tick, and real clicks into a view. GUI thread only.

#include "engine/Connection.h"
#include "engine/SendThread.h"
#include "engine/Session.h"
#include "mainwindow/ColourButton.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsFile.h"
#include "sending/SendWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "support/PtyPair.h"
#include "support/RecordFile.h"
#include "text/TextCodec.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using testsupport::AppHarness;
using testsupport::NamedChild;
using testsupport::PtyPair;
using testsupport::ReadRecord;
using testsupport::TempDataHome;
using testsupport::WriteRecord;
using namespace std::chrono_literals;

namespace mainwindowtest {

// Waits for the next tick of the status bar's timer: the window has refreshed the status by then.
inline void WaitForStatusTick(MainWindow& main) {
    QSignalSpy tick(NamedChild<QTimer>(&main, "statusTimer"), &QTimer::timeout);
    ASSERT_TRUE(tick.wait(1000));
}

constexpr QRgb Grey = qRgb(128, 128, 128);
constexpr QRgb ReceivedBlue = qRgb(0, 0, 200); // fresh ReceiveFontColor 0xC80000
constexpr QRgb SentRed = qRgb(200, 0, 0);      // fresh SendFontColor 0x0000C8
const QString Stamp = R"(\[\d\d:\d\d:\d\d\.\d\d\d)";

// The text of a view cut where its colour changes; a line break belongs to the run before it.
struct Run {
    QString text;
    QRgb color;
};

inline std::vector<Run> Runs(const QPlainTextEdit* view) {
    std::vector<Run> runs;
    const auto add = [&runs](const QString& text, QRgb color) {
        if (!runs.empty() && runs.back().color == color)
            runs.back().text += text;
        else
            runs.push_back({text, color});
    };
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            add(it.fragment().text(), it.fragment().charFormat().foreground().color().rgb());
        if (block.next().isValid()) {
            if (runs.empty())
                runs.push_back({"", 0});
            runs.back().text += '\n';
        }
    }
    return runs;
}

inline std::vector<Run> Runs(const views::TrafficView* view) {
    std::vector<Run> runs;
    const text::LineStore& lines = view->Store();
    for (int n = 0; n < lines.LineCount(); ++n) {
        const QString text = QString::fromStdU16String(std::u16string(lines.LineText(n)));
        for (const text::LineStore::Run& run : lines.LineRuns(n)) {
            const QString piece = text.mid(run.from, run.to - run.from);
            const QRgb color = views::RichEdit::ToQColor(lines.Style(run.style).color).rgb();
            if (!runs.empty() && runs.back().color == color)
                runs.back().text += piece;
            else
                runs.push_back({piece, color});
        }
        if (n + 1 < lines.LineCount()) {
            if (runs.empty())
                runs.push_back({"", 0});
            runs.back().text += '\n';
        }
    }
    return runs;
}

struct ExpectedRun {
    QString pattern; // the whole run, as a regular expression
    QRgb color;
};

template <typename View>
bool RunsMatch(const View* view, const std::vector<ExpectedRun>& expected) {
    const std::vector<Run> runs = Runs(view);
    if (runs.size() != expected.size())
        return false;
    for (size_t i = 0; i < runs.size(); ++i) {
        const QRegularExpression whole(QRegularExpression::anchoredPattern(expected[i].pattern));
        if (!whole.match(runs[i].text).hasMatch() || runs[i].color != expected[i].color)
            return false;
    }
    return true;
}

inline std::string Describe(const std::vector<Run>& runs) {
    std::string text;
    for (const Run& run : runs)
        text.append("<")
            .append(run.text.toStdString())
            .append("> ")
            .append(QColor(run.color).name().toStdString())
            .append(" ");
    return text;
}

template <typename View>
void ExpectRuns(const View* view, const std::vector<ExpectedRun>& expected) {
    EXPECT_TRUE(RunsMatch(view, expected)) << Describe(Runs(view));
}

// The program with the pty's slave end offered in the port list; `setup` runs once the settings
// are loaded, before the first show.
struct PtyApp {
    explicit PtyApp(const std::function<void()>& setup = {})
        : app({}, [this, setup](MainWindow& main) {
              main.CommandLinePorts << QString::fromStdString(pty.SlavePath());
              if (setup)
                  setup();
          }) {}

    // Picks the pty in the port list and presses "Start".
    ::testing::AssertionResult OpenPort() {
        MainWindow& main = *app.main;
        const int at = main.portList->findText(QString::fromStdString(pty.SlavePath()));
        if (at < 0)
            return ::testing::AssertionFailure() << "pty not in the port list";
        main.portList->setCurrentIndex(at);
        app.ClickStart();
        if (!main.Engine->Link().Port.Connected()) {
            auto failure = ::testing::AssertionFailure() << "port not open";
            for (const auto& box : app.messages.shown)
                failure << ": " << box.text;
            return failure;
        }
        return ::testing::AssertionSuccess();
    }

    // The device sends one burst; returns once the receive thread has closed it as a line.
    ::testing::AssertionResult Receive(std::string_view bytes) {
        const uint64_t before = app.main->Engine->Link().RxCount.load();
        pty.Write(bytes);
        if (app.WaitFor(
                [&] { return app.main->Engine->Link().RxCount.load() >= before + bytes.size(); }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "burst not received";
    }

    // Sends the send editor's caret line with the menu command; returns once the device has the
    // bytes (the echo line is queued before the write).
    ::testing::AssertionResult SendLine(const QString& hexLine) {
        views::RichEdit* send = app.main->Windows.sendWindow->sendEditor;
        send->setPlainText(hexLine);
        NamedChild<QAction>(app.main.get(), "sendDataAction")->trigger();
        const std::string want = text::HexToBytes(hexLine.toStdString());
        const std::string got = pty.Read(want.size(), 2s);
        if (got == want)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "device got " << got.size() << " bytes";
    }

    bool WaitForText(const QString& part) {
        return app.WaitFor([&] { return app.main->receiveView->toPlainText().contains(part); });
    }

    PtyPair pty; // outlives the program, whose port stays open until it ends
    AppHarness app;
};

inline void Activate(MainWindow& main) {
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return main.isActiveWindow(); }));
}

// Where a click puts the caret at `position` of a view (viewport coordinates).
inline QPoint PointAt(const views::RichEdit* view, int position) {
    QTextCursor cursor(view->document());
    cursor.setPosition(position);
    return view->cursorRect(cursor).center();
}

inline QPoint PointAt(const views::TrafficView* view, int position) {
    return view->CaretRect(position).center();
}

// A real press and release; the move and release handlers run from the event loop.
template <typename View> void ClickAt(View* view, int position) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointAt(view, position));
    QApplication::processEvents();
}

} // namespace mainwindowtest
