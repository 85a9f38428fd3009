// The status bar as the status tick keeps it: byte counters, the send backlog, the error texts
// after failed writes, and the modem lamps.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "support/FakeDevice.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

void DoubleClick(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Types one hex line into the send editor and sends it, as the user does with F5.
void SendLine(MainWindow& m, const QString& line) {
    m.Windows.sendWindow->sendEditor->setPlainText(line);
    NamedChild<QAction>(&m, "sendDataAction")->trigger();
}

} // namespace

TEST(StatusBar, CountersShowTheBytesBothWaysUntilADoubleClick) {
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 0"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 0"));
    w.pty.Write("\x01\x02\x03\x04");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 4"));
    SendLine(m, "0A 0B 0C");
    EXPECT_EQ(w.pty.Read(3, 2000ms), "\x0A\x0B\x0C");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 3"));

    // On a panel: the click reaches the status bar through the label.
    DoubleClick(NamedChild<MainStatusBar>(&m, "mainStatusBar")->Panels[MainStatusBar::TxPanel]);
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 0"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 0"));
}

// Past 4 GiB both ways the true figures show, from the engine's counts to the panels.
// While nothing changes the status tick slows to its resting pace. Bytes from the port still show
// within a few 100 ms ticks, not at the next resting tick, and a key press brings back the 100 ms
// pace at once.
TEST(StatusBar, TheTickRestsWhileNothingChangesAndNewsWakesIt) {
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    QTimer* timer = NamedChild<QTimer>(&m, "statusTimer");
    const auto resting = [&] { return timer->interval() == MainStatusBar::RestIntervalMs; };
    ASSERT_TRUE(w.app.WaitFor(resting, 5000));
    ASSERT_TRUE(timer->isActive());

    // Right after a resting tick, so the next one is a whole resting interval away.
    QSignalSpy tick(timer, &QTimer::timeout);
    ASSERT_TRUE(tick.wait(2 * MainStatusBar::RestIntervalMs));
    w.pty.Write("\x01\x02\x03\x04");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 4", MainStatusBar::RestIntervalMs / 2));
    EXPECT_EQ(timer->interval(), MainStatusBar::BusyIntervalMs);

    ASSERT_TRUE(w.app.WaitFor(resting, 5000));
    QTest::keyClick(m.Windows.sendWindow->sendEditor, Qt::Key_A);
    EXPECT_EQ(timer->interval(), MainStatusBar::BusyIntervalMs);
    EXPECT_TRUE(timer->isActive());
}

TEST(StatusBar, CountersShowTheTrueFiguresPastFourGibibytes) {
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    m.Engine->Link().RxCount = 0xFFFFFFFFu;
    m.Engine->Link().TxCount = 0xFFFFFFFEu;
    w.pty.Write("\x01\x02\x03\x04");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 4294967299"));
    SendLine(m, "0A 0B 0C");
    EXPECT_EQ(w.pty.Read(3, 2000ms), "\x0A\x0B\x0C");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 4294967297"));
}

TEST(StatusBar, WaitShowsTheBacklogFromTwoTextsOn) {
    const std::vector<std::pair<int, QString>> cases = {
        {0, "Wait: 0"}, {1, "Wait: 0"}, {2, "Wait: 2"}, {7, "Wait: 7"}};
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    NamedChild<QToolButton>(&m, "pauseButton")
        ->click(); // paused: the send thread leaves the queue alone
    for (const auto& [count, text] : cases) {
        SCOPED_TRACE(count);
        m.Engine->Queue().Clear();
        for (int i = 0; i < count; ++i)
            m.Engine->Queue().Add(*engine::SendDataOf("01", true));
        EXPECT_TRUE(w.WaitPanel(MainStatusBar::BacklogPanel, text));
        EXPECT_EQ(m.Engine->Queue().Size(), size_t(count));
    }
    // Resumed, the backlog drains and the panel follows.
    NamedChild<QToolButton>(&m, "pauseButton")->click();
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::BacklogPanel, "Wait: 0"));
    EXPECT_EQ(w.pty.Read(7, 2000ms), std::string(7, '\x01'));
}

// Five failed writes in a row turn both counters into "Error"; a good write or opening the port
// again brings the numbers back.
TEST(StatusBar, FiveFailedWritesShowErrorUntilAWriteSucceedsOrThePortReopens) {
    auto line = std::make_shared<testsupport::FakeLine>();
    PortWindow w({}, line->Factory());
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.Open("LOOPBACK"));
    const auto failWrites = [&](int count) {
        line->FailWrites(count);
        for (int i = 0; i < count; ++i)
            SendLine(m, "55");
        ASSERT_TRUE(w.app.WaitFor([&] {
            std::lock_guard lock(line->mutex);
            return line->failWrites == 0 && m.Engine->Queue().Size() == 0;
        }));
    };

    failWrites(4);
    w.app.Spin(250);
    EXPECT_TRUE(w.Panel(MainStatusBar::TxPanel).startsWith("TX: ") &&
                w.Panel(MainStatusBar::TxPanel) != "TX: Error")
        << w.Panel(MainStatusBar::TxPanel).toStdString();
    failWrites(1);
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: Error"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: Error"));

    SendLine(m, "55");
    ASSERT_TRUE(w.app.WaitFor([&] { return line->Written() == "\x55"; }));
    EXPECT_TRUE(
        w.app.WaitFor([&] { return w.Panel(MainStatusBar::TxPanel) != "TX: Error"; }, 1000));
    EXPECT_TRUE(w.Panel(MainStatusBar::RxPanel).startsWith("RX: ") &&
                w.Panel(MainStatusBar::RxPanel) != "RX: Error");

    failWrites(5);
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: Error"));
    ASSERT_TRUE(w.Close());
    ASSERT_TRUE(w.Open("LOOPBACK"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 0"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 0"));
}

// A far end that stops reading: the write time-out (200 ms here) ends a long text's write when
// the pseudo-terminal holds all it can. The counter, and the sent line, show the bytes that
// arrived; the rest shows as not sent, and counts as a failed send.
TEST(StatusBar, ATextTheDeviceDoesNotTakeWholeShowsWhatWasNotSent) {
    PortWindow w;
    MainWindow& m = w.Main();
    MainStatusBar& bar = *NamedChild<MainStatusBar>(&m, "mainStatusBar");
    Settings.WriteTotalMultiplier = 0;
    Settings.WriteTotalConstant = 200;
    Settings.AsciiSend = 1;
    ASSERT_TRUE(w.OpenPty());
    m.ApplyViewState();
    constexpr int length = 200000; // more than a pseudo-terminal holds
    SendLine(m, QString(length, 'A'));
    ASSERT_TRUE(w.app.WaitFor([&] { return bar.SendState->isVisible(); }));
    const std::string arrived = w.pty.Read(length, 500ms);
    ASSERT_GT(arrived.size(), 0u);
    ASSERT_LT(arrived.size(), size_t(length));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, QString("TX: %1").arg(arrived.size())));
    EXPECT_EQ(bar.SendState->text(), QString("Not sent: %1 bytes").arg(length - arrived.size()));
    EXPECT_TRUE(NamedChild<MainStatusBar>(&m, "mainStatusBar")
                    ->SendState->toolTip()
                    .startsWith("1 text did not go out whole"));
    EXPECT_EQ(m.Engine->Queue().SendErrorCount.load(), 1);
    EXPECT_TRUE(w.WaitShown("] " + std::string(arrived.size(), 'A') + "\n"));

    // Taken whole, the next text leaves the figure as it is, until the counters are cleared.
    SendLine(m, "B");
    EXPECT_EQ(w.pty.Read(1, 2000ms), "B");
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, QString("TX: %1").arg(arrived.size() + 1)));
    EXPECT_TRUE(bar.SendState->isVisible());
    DoubleClick(bar.Panels[MainStatusBar::TxPanel]);
    EXPECT_TRUE(w.app.WaitFor([&] { return !bar.SendState->isVisible(); }));
}

// The loopback plug: DTR drives DSR and RLSD, RTS drives CTS. The modem lines are polled every
// ~200 receive passes, so a lamp may take a few ticks.
TEST(StatusBar, LampsFollowDtrAndRtsOnTheLoopbackPlug) {
    struct Case {
        bool dtr, rts;
    };
    const std::vector<Case> cases = {{false, false}, {true, false}, {true, true}, {false, true}};
    PortWindow w;
    MainWindow& m = w.Main();
    Settings.DTREnabled = 0;
    Settings.RTSEnabled = 0;
    m.ApplyViewState();
    ASSERT_TRUE(w.Open("LOOPBACK"));
    const MainStatusBar& bar = *NamedChild<MainStatusBar>(&m, "mainStatusBar");
    const auto lamps = [&] {
        return std::vector<bool>{bar.LampDTR->isEnabled(), bar.LampRTS->isEnabled(),
                                 bar.LampDSR->isEnabled(), bar.LampCTS->isEnabled(),
                                 bar.LampRLSD->isEnabled()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dtr) + std::to_string(c.rts));
        if (bool(Settings.DTREnabled) != c.dtr)
            NamedChild<QToolButton>(&m, "dtrButton")->click();
        if (bool(Settings.RTSEnabled) != c.rts)
            NamedChild<QToolButton>(&m, "rtsButton")->click();
        EXPECT_EQ(NamedChild<QToolButton>(&m, "dtrButton")->isChecked(), c.dtr);
        EXPECT_EQ(NamedChild<QToolButton>(&m, "rtsButton")->isChecked(), c.rts);
        const std::vector<bool> want = {c.dtr, c.rts, c.dtr, c.rts, c.dtr};
        EXPECT_TRUE(w.app.WaitFor([&] { return lamps() == want; }, 1500));
    }
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(w.app.WaitFor([&] { return lamps() == std::vector<bool>(5, false); }, 500));
}

// Lit on the loopback plug, DSR, CTS and RLSD do not stay lit on the pseudo-terminal opened
// next, which cannot report its lines: they are greyed and say "unknown"; the plug opened again
// lights them again.
TEST(StatusBar, ModemLampsAreReadAfreshAtEveryOpenAndSayWhenUnknown) {
    PortWindow w;
    MainWindow& m = w.Main();
    Settings.DTREnabled = 1;
    Settings.RTSEnabled = 1;
    m.ApplyViewState();
    MainStatusBar& bar = *NamedChild<MainStatusBar>(&m, "mainStatusBar");
    // Enabled and accessible description of DSR, CTS and RLSD.
    const auto lamps = [&] {
        std::vector<std::pair<bool, QString>> seen;
        for (const QLabel* lamp : {bar.LampDSR, bar.LampCTS, bar.LampRLSD})
            seen.emplace_back(lamp->isEnabled(), lamp->accessibleDescription());
        return seen;
    };
    const auto all = [](bool enabled, const char* description) {
        return std::vector<std::pair<bool, QString>>(3, {enabled, description});
    };

    ASSERT_TRUE(w.Open("LOOPBACK"));
    ASSERT_TRUE(w.app.WaitFor([&] { return lamps() == all(true, "on"); }, 1500));
    ASSERT_TRUE(w.Close());
    EXPECT_TRUE(w.app.WaitFor([&] { return lamps() == all(false, "off"); }, 500));

    ASSERT_TRUE(w.OpenPty());
    EXPECT_TRUE(w.app.WaitFor([&] { return lamps() == all(false, "unknown"); }, 1500));
    w.app.Spin(300); // past a modem poll: the lamps stay unknown
    EXPECT_EQ(lamps(), all(false, "unknown"));
    EXPECT_FALSE(bar.LampRLSD->toolTip().isEmpty());
    EXPECT_TRUE(bar.LampDTR->isEnabled()); // a line the port drives is known
    EXPECT_EQ(bar.LampDTR->accessibleDescription(), "on");
    ASSERT_TRUE(w.Close());

    ASSERT_TRUE(w.Open("LOOPBACK"));
    EXPECT_TRUE(w.app.WaitFor([&] { return lamps() == all(true, "on"); }, 1500));
    EXPECT_TRUE(bar.LampRLSD->toolTip().isEmpty());
}

// A long port state takes the room the panels leave, ends in "..." where it does not fit, and
// keeps the counters their width; the label still holds the whole text.
TEST(StatusBar, ALongPortStateLeavesTheCountersTheirWidth) {
    PortWindow w;
    MainWindow& m = w.Main();
    m.resize(1200, m.height()); // room for every panel and some of the state
    m.show();
    auto* bar = NamedChild<MainStatusBar>(&m, "mainStatusBar");
    const QString state = "Pass-through ended: the device /dev/serial/by-id/usb-FTDI_FT232R_USB_"
                          "UART_A50285BI-if00-port0 has gone away and /tmp/ttyV0 is removed.";
    bar->ShowPortState(state, state);
    QApplication::processEvents();
    for (MainStatusBar::Panel panel : {MainStatusBar::TxPanel, MainStatusBar::RxPanel})
        EXPECT_EQ(bar->Panels[panel]->width(), 100) << panel;
    EXPECT_LT(bar->PortState->width(), bar->PortState->fontMetrics().horizontalAdvance(state));
    EXPECT_GT(bar->PortState->width(), 0);
    EXPECT_EQ(bar->PortState->text(), state);
}
