// The main window on the serial engine, as a user drives it: first start and restart on a real
// data folder, traffic through a real pseudo-terminal into the receive view (prefixes, colours,
// the receive filter, auto clear), the word-wrap coupling of the display switches, the caret
// figures after a real mouse press, the send command's format message, the text colour and the
// keyboard focus after a switch.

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

namespace {

// Waits for the next tick of the status bar's timer: the window has refreshed the status by then.
void WaitForStatusTick(MainWindow& main) {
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

std::vector<Run> Runs(const QPlainTextEdit* view) {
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

std::vector<Run> Runs(const views::TrafficView* view) {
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

std::string Describe(const std::vector<Run>& runs) {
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

void Activate(MainWindow& main) {
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return main.isActiveWindow(); }));
}

// Where a click puts the caret at `position` of a view (viewport coordinates).
QPoint PointAt(const views::RichEdit* view, int position) {
    QTextCursor cursor(view->document());
    cursor.setPosition(position);
    return view->cursorRect(cursor).center();
}

QPoint PointAt(const views::TrafficView* view, int position) {
    return view->CaretRect(position).center();
}

// A real press and release; the move and release handlers run from the event loop.
template <typename View> void ClickAt(View* view, int position) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointAt(view, position));
    QApplication::processEvents();
}

TEST(MainWindowEngine, FirstStartUsesFreshValuesAndCloseWritesBothFiles) {
    AppHarness app;
    MainWindow& main = *app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    EXPECT_TRUE(std::filesystem::is_directory(app.home.DataFolder()));
    EXPECT_EQ(DataFolder, app.home.DataFolder().string());
    EXPECT_TRUE(app.messages.shown.empty());

    EXPECT_EQ(Settings.BaudIndex, 7);
    EXPECT_EQ(Settings.DataBitsIndex, 3);
    EXPECT_EQ(Settings.ShowTime, 1);
    EXPECT_EQ(Settings.ShowRxTx, 0);
    EXPECT_EQ(Settings.ShowSending, 1);
    EXPECT_EQ(Settings.ShowReceiving, 1);
    EXPECT_EQ(Settings.ReadInterval, 20u);
    EXPECT_EQ(Settings.WriteTotalMultiplier, 100u);
    EXPECT_EQ(Settings.WriteTotalConstant, 1000u);
    EXPECT_EQ(Settings.TextColor, 0x008000u);
    EXPECT_EQ(Settings.AutoClearEnabled, 1);
    EXPECT_EQ(Settings.AutoClearLines, 2000);
    EXPECT_EQ(Settings.AutoClearKeepLines, 1000);
    EXPECT_EQ(NamedChild<QComboBox>(&main, "baudRateList")->currentText(), "9600");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "parityList")->currentText(), "None");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "dataBitsList")->currentText(), "8");
    EXPECT_EQ(NamedChild<QComboBox>(&main, "stopBitsList")->currentText(), "1");
    EXPECT_TRUE(NamedChild<QAction>(&main, "showTimeAction")->isChecked());
    EXPECT_FALSE(NamedChild<QAction>(&main, "showRxTxAction")->isChecked());
    EXPECT_TRUE(NamedChild<QAction>(&main, "showSendingAction")->isChecked());
    EXPECT_EQ(main.receiveView->palette().color(QPalette::Base), QColor(230, 230, 230));
    EXPECT_EQ(send->palette().color(QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(main.Windows.searchOutput->outputView->palette().color(QPalette::Base),
              QColor(230, 230, 230));
    EXPECT_TRUE(send->toPlainText().isEmpty());
    EXPECT_EQ(main.focusWidget(), main.receiveView);

    send->setPlainText("41 42");
    NamedChild<QAction>(&main, "showSendingAction")->trigger(); // sent data no longer shown
    main.close();
    ASSERT_TRUE(std::filesystem::exists(app.home.DataFolder() / "send"));
    const SettingsRecord stored = ReadRecord(app.home);
    EXPECT_EQ(stored.ShowSending, 0);
    EXPECT_EQ(stored.BaudIndex, 7);
    EXPECT_EQ(stored.MainMaximized, 0);

    // The next start reads both files back.
    std::unique_ptr<MainWindow> second = CreateWindows();
    second->show();
    QApplication::processEvents();
    EXPECT_EQ(second->Windows.sendWindow->sendEditor->toPlainText(), "41 42");
    EXPECT_EQ(Settings.ShowSending, 0);
    EXPECT_FALSE(NamedChild<QAction>(second.get(), "showSendingAction")->isChecked());
    EXPECT_FALSE(NamedChild<QToolButton>(second.get(), "showSendingButton")->isChecked());
    second->close();
}

TEST(MainWindowEngine, SendingAndFilterSwitchesDoNotSurviveARestart) {
    AppHarness app([](const TempDataHome& home) {
        WriteRecord(home, [](SettingsRecord& r) {
            r.PeriodicEnabled = 1;
            r.TimingTriggerEnabled = 1;
            r.ReceiveTriggerEnabled = 1;
            r.FilterEnabled = 1;
            r.PeriodicLineMode = 2;
            r.PeriodicInterval = 250;
        });
    });
    MainWindow& main = *app.main;
    EXPECT_EQ(Settings.PeriodicEnabled, 0);
    EXPECT_EQ(Settings.TimingTriggerEnabled, 0);
    EXPECT_EQ(Settings.ReceiveTriggerEnabled, 0);
    EXPECT_EQ(Settings.FilterEnabled, 0);
    EXPECT_FALSE(
        main.Windows.sendWindow->periodicSendButton->isChecked()); // "Period To Send" is up
    EXPECT_FALSE(main.Windows.sendWindow->triggerSendButton->isChecked());
    EXPECT_FALSE(NamedChild<QAction>(&main, "loopToSendAction")->isChecked());
    EXPECT_FALSE(NamedChild<QToolButton>(&main, "filterSettingsButton")->isChecked());
    EXPECT_FALSE(main.Traffic->PeriodicTimer->Enabled());
    EXPECT_FALSE(main.Traffic->TriggersArmed);
    // Their parameters stay.
    EXPECT_EQ(main.Traffic->PeriodicSettings.LineMode, 2u);
    EXPECT_EQ(main.Traffic->PeriodicSettings.Interval, 250);

    main.close();
    const SettingsRecord stored = ReadRecord(app.home);
    EXPECT_EQ(stored.PeriodicEnabled, 0);
    EXPECT_EQ(stored.PeriodicInterval, 250);
}

TEST(MainWindowEngine, ClosingKeepsTheNormalBoundsOfAMaximisedWindow) {
    struct Case {
        bool maximise;
        int32_t width, height, left, top;
        uint8_t maximized;
    };
    const Case cases[] = {
        {false, 700, 450, 60, 70, 0},
        {true, 800, 500, 40, 30, 1}, // the stored bounds, not the ones before maximising
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximise);
        AppHarness app([](const TempDataHome& home) {
            WriteRecord(home, [](SettingsRecord& r) {
                r.MainWidth = 800;
                r.MainHeight = 500;
                r.MainLeft = 40;
                r.MainTop = 30;
            });
        });
        MainWindow& main = *app.main;
        EXPECT_EQ(main.size(), QSize(800, 500));
        EXPECT_EQ(main.pos(), QPoint(40, 30));
        main.resize(700, 450);
        main.move(60, 70);
        if (c.maximise)
            main.showMaximized();
        main.close();
        const SettingsRecord stored = ReadRecord(app.home);
        EXPECT_EQ(stored.MainMaximized, c.maximized);
        EXPECT_EQ(QRect(stored.MainLeft, stored.MainTop, stored.MainWidth, stored.MainHeight),
                  QRect(c.left, c.top, c.width, c.height));

        // The next start opens with those bounds, maximised when it was.
        std::unique_ptr<MainWindow> second = CreateWindows();
        second->show();
        QApplication::processEvents();
        EXPECT_EQ(second->isMaximized(), c.maximise);
        second->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(second->size(), QSize(c.width, c.height));
        EXPECT_EQ(second->pos(), QPoint(c.left, c.top));
        second->close();
    }
}

TEST(MainWindowEngine, TrafficShowsWithPrefixesAndColours) {
    struct Case {
        uint8_t showTime, showRxTx, showSending, asciiReceive;
        std::vector<std::string> bursts; // received
        std::vector<ExpectedRun> runs;
    };
    // A sent "AA BB" and a received 01 02, each behind its grey prefix and ending its line.
    const auto tagged = [](const QString& sentPrefix, const QString& receivedPrefix) {
        return std::vector<ExpectedRun>{{sentPrefix, Grey},
                                        {"AA BB\n", SentRed},
                                        {receivedPrefix, Grey},
                                        {"01 02\n", ReceivedBlue}};
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 0, {"\x01\x02"}, tagged(Stamp + "\\] ", Stamp + "\\] ")},
        {1, 1, 1, 0, {"\x01\x02"}, tagged(Stamp + " Tx\\] ", Stamp + " Rx\\] ")},
        {0, 1, 1, 0, {"\x01\x02"}, tagged("\\[T x\\] ", "\\[R x\\] ")},
        // Terminal: no prefix, no line break, hex bytes kept apart by one space.
        {0, 0, 1, 0, {"\x01\x02"}, {{"AA BB ", SentRed}, {"01 02 ", ReceivedBlue}}},
        // Terminal with characters: no separator; the device's own line break breaks the line,
        // also when its CR and LF arrive in two bursts.
        {0, 0, 1, 1, {"01 02\r", "\n03"}, {{"AA BB", SentRed}, {"01 02\n03", ReceivedBlue}}},
        {1, 0, 0, 0, {"\x01\x02"}, {{Stamp + "\\] ", Grey}, {"01 02\n", ReceivedBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time " << int(c.showTime) << " rxtx " << int(c.showRxTx) << " sending "
                     << int(c.showSending) << " ascii " << int(c.asciiReceive));
        PtyApp t([&c] {
            Settings.ShowTime = c.showTime;
            Settings.ShowRxTx = c.showRxTx;
            Settings.ShowSending = c.showSending;
            Settings.AsciiReceive = c.asciiReceive;
        });
        ASSERT_TRUE(t.OpenPort());
        ASSERT_TRUE(t.SendLine("AA BB"));
        if (c.showSending) {
            ASSERT_TRUE(t.WaitForText("AA BB"));
        }
        for (const std::string& burst : c.bursts)
            ASSERT_TRUE(t.Receive(burst));
        t.app.WaitFor([&] { return RunsMatch(t.app.main->receiveView, c.runs); });
        ExpectRuns(t.app.main->receiveView, c.runs);
    }
}

// With the port open and nothing arriving the view pump stops ticking; the next burst starts it
// again and is shown.
TEST(MainWindowEngine, TheViewPumpSleepsWhileThePortIsQuiet) {
    PtyApp t;
    ASSERT_TRUE(t.OpenPort());
    traffic::TrafficEngine& pump = *t.app.main->Traffic;
    ASSERT_TRUE(t.app.WaitFor([&] { return !pump.PumpTimer->Enabled(); }))
        << "the pump goes on ticking with nothing to show";
    for (const char* burst : {"\x5A\x5B", "\x6C"}) {
        ASSERT_TRUE(t.Receive(burst));
        const std::string hex = text::BytesToHexPairs(burst);
        ASSERT_TRUE(t.app.WaitFor([&] {
            return t.app.main->receiveView->toPlainText().contains(QString::fromStdString(hex));
        })) << hex
            << " not shown";
        EXPECT_TRUE(t.app.WaitFor([&] { return !pump.PumpTimer->Enabled(); }));
    }
}

TEST(MainWindowEngine, FilterHidesLinesWhoseByteDiffers) {
    PtyApp t([] {
        Settings.ShowTime = 0;
        Settings.ShowRxTx = 1;
    });
    MainWindow& main = *t.app.main;
    // Set after start, as the filter dialog does: byte 2 must be "0A"; unfilled rows do not count.
    Settings.FilterEnabled = 1;
    Settings.FilterList[0].ByteNumber = 2;
    Settings.FilterList[0].ByteValue.Set("0A");
    Settings.FilterList[1].ByteNumber = 0;
    Settings.FilterList[1].ByteValue.Set("FF");
    Settings.FilterList[2].ByteNumber = 3;
    Settings.FilterList[2].ByteValue.Set("");
    ASSERT_TRUE(t.OpenPort());

    struct Row {
        bool sent;
        bool asciiReceive;
        std::string bytes; // received bytes, or the sent hex line
    };
    const Row rows[] = {
        {false, false, "\x01\x0A\x03"}, // shown
        {false, false, "\x01\x0B\x03"}, // hidden
        {false, false, "\x01\x0A"},     // shown
        {false, false, "\x01"},         // hidden: there is no byte 2
        {true, false, "01 0B 03"},      // hidden
        {true, false, "01 0A"},         // shown
        {false, true, "01 0a 03"},      // hidden: case counts
        {false, true, "01 0A 03"},      // shown
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        if (Settings.AsciiReceive != row.asciiReceive)
            NamedChild<QAction>(&main, "asciiReceiveAction")->trigger();
        if (row.sent) {
            ASSERT_TRUE(t.SendLine(QString::fromStdString(row.bytes)));
        } else {
            ASSERT_TRUE(t.Receive(row.bytes));
        }
    }
    // Lines are shown in arrival order, so once the last one is in, every hidden one was passed.
    const QString expected = "[R x] 01 0A 03\n[R x] 01 0A\n[T x] 01 0A\n[R x] 01 0A 03\n";
    t.app.WaitFor([&] { return main.receiveView->toPlainText().size() >= expected.size(); });
    EXPECT_EQ(main.receiveView->toPlainText(), expected);
}

TEST(MainWindowEngine, AutoClearCutsTheViewBackToItsLastLines) {
    PtyApp t([] {
        Settings.ShowTime = 0;
        Settings.ShowRxTx = 1;
    });
    auto* view = t.app.main->receiveView;
    QString old;
    for (int i = 1; i <= 1999; ++i)
        old += QString("old %1\n").arg(i);
    view->setPlainText(old);
    ASSERT_TRUE(t.OpenPort());

    ASSERT_TRUE(t.Receive("\x01"));
    ASSERT_TRUE(t.WaitForText("[R x] 01"));
    EXPECT_EQ(traffic::ContentLineCount(*view), 2000); // not more than 2000: kept whole
    EXPECT_EQ(view->LineText(0), u"old 1");

    ASSERT_TRUE(t.Receive("\x02"));
    ASSERT_TRUE(t.WaitForText("[R x] 02"));
    EXPECT_EQ(traffic::ContentLineCount(*view), 1000);
    EXPECT_EQ(view->LineText(0), u"old 1002");
    EXPECT_TRUE(view->toPlainText().endsWith("old 1999\n[R x] 01\n[R x] 02\n"));
}

TEST(MainWindowEngine, TagSwitchesCoupleWordWrap) {
    AppHarness app;
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    views::TrafficView* find = main.Windows.searchOutput->outputView;
    struct Case {
        const char* name;
        bool time, rxtx, showWrap, findWrap;
        std::function<void()> command;
        bool timeAfter, rxtxAfter, showWrapAfter, findWrapAfter;
    };
    const Case cases[] = {
        {"time off, tags off: both wrap", true, false, false, false,
         [&] { NamedChild<QAction>(&main, "displayShowTimeAction")->trigger(); }, false, false,
         true, true},
        {"time on again: both unwrap", false, false, true, true,
         [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }, true, false, false,
         false},
        {"both on, Rx/Tx off: wrap stays off", true, true, false, false,
         [&] { NamedChild<QAction>(&main, "showRxTxAction")->trigger(); }, true, false, false,
         false},
        {"both on, time off: wrap stays off", true, true, false, false,
         [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }, false, true, false,
         false},
        {"Rx/Tx off with time off: both wrap", false, true, false, false,
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }, false, false,
         true, true},
        {"Rx/Tx on: both unwrap", false, false, true, true,
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }, false, true,
         false, false},
        {"terminal: both wrap", true, false, false, false,
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }, false, false,
         true, true},
        {"terminal with wrap on: only the tags go", true, true, true, false,
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }, false, false,
         true, false},
        {"word wrap button: receive view only", true, false, false, false,
         [&] { NamedChild<QToolButton>(&main, "wordWrapButton")->click(); }, true, false, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.ShowTime = c.time;
        Settings.ShowRxTx = c.rxtx;
        Settings.WordWrap = c.showWrap;
        show->SetWordWrap(c.showWrap);
        find->SetWordWrap(c.findWrap);
        main.ApplyViewState();

        c.command();
        EXPECT_EQ(Settings.ShowTime, c.timeAfter);
        EXPECT_EQ(Settings.ShowRxTx, c.rxtxAfter);
        EXPECT_EQ(show->WordWrap(), c.showWrapAfter);
        EXPECT_EQ(find->WordWrap(), c.findWrapAfter);
        EXPECT_EQ(Settings.WordWrap, c.showWrapAfter);
        EXPECT_EQ(NamedChild<QToolButton>(&main, "wordWrapButton")->isChecked(), c.showWrapAfter);
        EXPECT_EQ(NamedChild<QAction>(&main, "wordWrapAction")->isChecked(), c.showWrapAfter);
        EXPECT_EQ(NamedChild<QAction>(&main, "displayTerminalAction")->isChecked(),
                  !c.timeAfter && !c.rxtxAfter);
    }
}

TEST(MainWindowEngine, WordWrapKeepsTextColoursCaretAndBackground) {
    AppHarness app({}, [](MainWindow&) {
        Settings.ReceiveWindowColor = 0xD0E0F0;
        Settings.SearchWindowColor = 0xC0FFC0;
    });
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    views::TrafficView* find = main.Windows.searchOutput->outputView;
    traffic::TrafficEngine& engine = *main.Traffic;
    engine.AppendLine(engine.ShowEdit, "[09:15:02.347] ", 0xC80000, "01 02");
    engine.AppendLine(engine.ShowEdit, "[09:15:02.351] ", 0x0000C8, "AA");
    engine.AppendLine(engine.FindEdit, "[09:15:02.351] ", 0x0000C8, "AA");
    show->SetCaretPosition(20);
    const std::vector<ExpectedRun> showRuns = {{"\\[09:15:02.347\\] ", Grey},
                                               {"01 02\n", ReceivedBlue},
                                               {"\\[09:15:02.351\\] ", Grey},
                                               {"AA\n", SentRed}};
    const QColor showBase = views::RichEdit::ToQColor(0xD0E0F0);
    const QColor findBase = views::RichEdit::ToQColor(0xC0FFC0);
    ASSERT_EQ(show->palette().color(QPalette::Base), showBase);
    ExpectRuns(show, showRuns);

    for (bool wrap : {true, false}) {
        SCOPED_TRACE(wrap);
        NamedChild<QAction>(&main, "wordWrapAction")->trigger();
        EXPECT_EQ(show->WordWrap(), wrap);
        ExpectRuns(show, showRuns);
        EXPECT_EQ(show->CaretPosition(), 20);
        EXPECT_EQ(show->palette().color(QPalette::Base), showBase);
    }
    // A tag switch wraps the search output too; it keeps its own background and text.
    NamedChild<QAction>(&main, "showTimeAction")->trigger();
    ASSERT_TRUE(find->WordWrap());
    EXPECT_EQ(find->palette().color(QPalette::Base), findBase);
    ExpectRuns(find, {{"\\[09:15:02.351\\] ", Grey}, {"AA\n", SentRed}});
}

TEST(MainWindowEngine, MousePressShowsTheCaretFiguresAtTheNextStatusTick) {
    AppHarness app;
    MainWindow& main = *app.main;
    auto* show = main.receiveView;
    struct Case {
        const char* text;
        int position;
        bool ascii;
        const char* status;
    };
    const Case cases[] = {
        // Two whole bytes and a half one after the display prefix.
        {"[09:15:02.347 Rx] 01 02 03", 25, false, "Hex: Ln:1  Col:3  Sel:0"},
        {"[09:15:02.347 Rx] 01", 17, false, "Hex: Ln:1  Col:0  Sel:0"}, // right after "]"
        {"[no end 41 42", 13, false, "Hex: Ln:1  Col:0  Sel:0"},
        {"[41 42", 1, false, "Hex: Ln:1  Col:1  Sel:0"}, // a lone "[" is no prefix
        {"01 02\n03 04 05", 13, false, "Hex: Ln:2  Col:3  Sel:0"},
        {"[R x] hello", 9, true, "Asc: Ln:1  Col:3  Sel:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Settings.AsciiReceive = c.ascii;
        main.ApplyViewState();
        show->setPlainText(c.text);
        // Another view first, so only the press on the receive view brings the figures back.
        ClickAt(main.Windows.sendWindow->sendEditor, 0);
        ASSERT_EQ(main.Traffic->ActiveEdit, main.Windows.sendWindow->sendEditor);
        ClickAt(show, c.position);
        ASSERT_EQ(show->CaretPosition(), c.position);
        WaitForStatusTick(main);
        EXPECT_EQ(NamedChild<MainStatusBar>(&main, "mainStatusBar")->Panels[3]->text(), c.status);
    }

    // Dragging over two bytes: the press sets the caret figures, the moves the selection size.
    Settings.AsciiReceive = 0;
    main.ApplyViewState();
    show->setPlainText("[09:15:02.347 Rx] 01 02 03");
    QTest::mousePress(show->viewport(), Qt::LeftButton, {}, PointAt(show, 18));
    QTest::mouseMove(show->viewport(), PointAt(show, 21));
    QTest::mouseMove(show->viewport(), PointAt(show, 23));
    QTest::mouseRelease(show->viewport(), Qt::LeftButton, {}, PointAt(show, 23));
    QApplication::processEvents();
    ASSERT_EQ(show->SelectedText(), u"01 02");
    WaitForStatusTick(main);
    EXPECT_EQ(NamedChild<MainStatusBar>(&main, "mainStatusBar")->Panels[3]->text(),
              "Hex: Ln:1  Col:0  Sel:2");
}

TEST(MainWindowEngine, TypingInTheSendEditorUpdatesItsCaretFigures) {
    AppHarness app;
    MainWindow& main = *app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    send->setFocus();
    QTest::keyClicks(send, "01 02 0");
    WaitForStatusTick(main);
    EXPECT_EQ(main.Traffic->ActiveEdit, send);
    EXPECT_EQ(main.Windows.sendWindow->windowTitle(), "Send [Hex: Ln:1 Col:3 Sel:0]");
    for (int i = 0; i < 4; ++i) // selects "02 0": one whole byte
        QTest::keyClick(send, Qt::Key_Left, Qt::ShiftModifier);
    WaitForStatusTick(main);
    EXPECT_EQ(main.Windows.sendWindow->windowTitle(), "Send [Hex: Ln:1 Col:1 Sel:1]");
}

TEST(MainWindowEngine, SendCommandReportsALineThatIsNotHex) {
    PtyApp t;
    MainWindow& main = *t.app.main;
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    Activate(main);
    send->setPlainText("01\n02\n0D 0");
    send->setFocus();

    // A closed port sends nothing and reports nothing.
    send->SetCaretPosition(send->TextLength());
    QTest::keyClick(send, Qt::Key_F5);
    EXPECT_TRUE(t.app.messages.shown.empty());
    ASSERT_TRUE(t.OpenPort());
    send->setFocus();

    send->SetCaretPosition(0);
    QTest::keyClick(send, Qt::Key_F5);
    EXPECT_EQ(t.pty.Read(1, 2s), "\x01");
    EXPECT_TRUE(t.app.messages.shown.empty());

    send->SetCaretPosition(send->TextLength()); // line 3
    QTest::keyClick(send, Qt::Key_F5);
    ASSERT_EQ(t.app.messages.shown.size(), 1u);
    const base::MessageBoxRequest& box = t.app.messages.shown[0];
    EXPECT_EQ(box.caption, "Send");
    EXPECT_EQ(box.icon, base::MsgIcon::Warning);
    EXPECT_EQ(box.text, "Line 3 is not the right Hex format.\r\n\r\n"
                        "If send ASCII data, please switch to ASCII mode.");
    EXPECT_EQ(box.owner, main.Windows.sendWindow);
    EXPECT_EQ(main.Engine->Queue().Size(), 0u);
    EXPECT_EQ(t.pty.Read(1, 200ms), ""); // nothing was queued
}

TEST(MainWindowEngine, ChosenColourPaintsTheSelectionOfTheLastPressedView) {
    AppHarness app;
    MainWindow& main = *app.main;
    main.ColorChooser = [] { return QColor(Qt::red); };
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0);
    const auto recolour = [&](auto* editor) {
        SCOPED_TRACE(editor->objectName().toStdString());
        NamedChild<ColourButton>(&main, "textColourButton")->SetButtonColor(Qt::black);
        editor->setPlainText("abcdef");
        ClickAt(editor, 0);
        ASSERT_EQ(main.Traffic->ActiveEdit, editor);
        editor->Select(1, 3);
        NamedChild<QToolButton>(&main, "chooseTextColourButton")->click();
        ExpectRuns(editor, {{"a", black}, {"bcd", red}, {"ef", black}});
        EXPECT_FALSE(editor->HasSelection());
        EXPECT_EQ(editor->CaretPosition(), 1);
        EXPECT_EQ(NamedChild<ColourButton>(&main, "textColourButton")->ButtonColor(),
                  QColor(Qt::red));
    };
    recolour(main.receiveView);
    recolour(main.Windows.sendWindow->sendEditor);
    // Without a selection only the text typed next takes the colour.
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    main.ColorChooser = [] { return QColor(Qt::blue); };
    send->SetCaretPosition(6);
    NamedChild<QToolButton>(&main, "chooseTextColourButton")->click();
    QTest::keyClicks(send, "xy");
    ExpectRuns(send, {{"a", black}, {"bcd", red}, {"ef", black}, {"xy", qRgb(0, 0, 255)}});

    main.close();
    EXPECT_EQ(Settings.TextColor, 0xFF0000u);
}

TEST(MainWindowEngine, SwitchCommandsLeaveTheFocusInTheReceiveView) {
    AppHarness app;
    MainWindow& main = *app.main;
    Activate(main);
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"View Show Time", [&] { NamedChild<QAction>(&main, "showTimeAction")->trigger(); }},
        {"View Show RxTx", [&] { NamedChild<QAction>(&main, "showRxTxAction")->trigger(); }},
        {"View Word Wrap", [&] { NamedChild<QAction>(&main, "wordWrapAction")->trigger(); }},
        {"View Show Sending", [&] { NamedChild<QAction>(&main, "showSendingAction")->trigger(); }},
        {"Tools ASCII Receive",
         [&] { NamedChild<QAction>(&main, "asciiReceiveAction")->trigger(); }},
        {"Tools ASCII Send", [&] { NamedChild<QAction>(&main, "asciiSendAction")->trigger(); }},
        {"Display Time Show Time",
         [&] { NamedChild<QAction>(&main, "displayShowTimeAction")->trigger(); }},
        {"Display Time Show RxTx",
         [&] { NamedChild<QAction>(&main, "displayShowRxTxAction")->trigger(); }},
        {"Display Time Terminal",
         [&] { NamedChild<QAction>(&main, "displayTerminalAction")->trigger(); }},
        {"Display Sending Message",
         [&] { NamedChild<QToolButton>(&main, "showSendingButton")->click(); }},
        {"Word Wrap button", [&] { NamedChild<QToolButton>(&main, "wordWrapButton")->click(); }},
        {"ASCII Receive button",
         [&] { NamedChild<QToolButton>(&main, "asciiReceiveButton")->click(); }},
        {"Send window ASCII Send", [&] { main.Windows.sendWindow->asciiSendButton->click(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        send->setFocus();
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return send->hasFocus(); }));
        command();
        QApplication::processEvents();
        EXPECT_TRUE(main.receiveView->hasFocus());
    }
}

} // namespace
