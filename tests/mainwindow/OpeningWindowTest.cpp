// Opening a slow device through the window (a network port's connect, held here at a gate)
// while the window goes on answering, and "Reconnect automatically" with a real
// pseudo-terminal behind a link that vanishes and comes back.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "support/NamedChild.h"
#include "support/OpeningGate.h"
#include "support/PortWindow.h"
#include "support/TempFolder.h"
#include "support/VanishingPort.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortState;
using testsupport::PortWindow;

namespace {

void ExpectPortElements(MainWindow& m, bool open) {
    EXPECT_EQ(NamedChild<QAction>(&m, "togglePortAction")->text(),
              open ? "Close Port" : "Open Port");
    EXPECT_EQ(m.portList->isEnabled(), !open);
    EXPECT_EQ(NamedChild<QComboBox>(&m, "baudRateList")->isEnabled(), !open);
}

} // namespace

TEST(OpeningWindow, ASlowOpeningKeepsTheWindowAnsweringAndStartGivesItUp) {
    auto gate = std::make_shared<testsupport::OpeningGate>();
    PortWindow w({}, testsupport::OpeningGate::Factory(gate, port::OpenSystemDevice));
    MainWindow& m = w.Main();
    ASSERT_TRUE(Choose(m.portList, "LOOPBACK"));
    const QString caption = m.windowTitle();

    m.startButton->click();
    EXPECT_FALSE(w.Connected());
    EXPECT_TRUE(m.Engine->Opening());
    EXPECT_EQ(PortState(m), "Opening LOOPBACK ...");
    ExpectPortElements(m, true);
    // The window answers while the device hangs: its timers run.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    w.app.Spin(500);
    EXPECT_GE(ticks, 3);

    // A second press gives the opening up at once.
    m.startButton->click();
    EXPECT_FALSE(m.Engine->Opening());
    EXPECT_FALSE(w.Connected());
    ExpectPortElements(m, false);
    EXPECT_EQ(PortState(m), "");
    EXPECT_EQ(m.windowTitle(), caption);

    // Opened again, and let through: the port runs as after a quick opening.
    m.startButton->click();
    ASSERT_TRUE(gate->WaitArrived(2));
    gate->Release();
    ASSERT_TRUE(w.app.WaitFor([&] { return w.Connected(); }));
    EXPECT_FALSE(m.Engine->Opening());
    EXPECT_EQ(m.windowTitle(), "Kestrova Ombrixa  [LOOPBACK,9600,None,8,1]");
    ExpectPortElements(m, true);
    EXPECT_EQ(PortState(m), "");
    EXPECT_TRUE(w.app.messages.shown.empty());
    w.Close();
}

TEST(OpeningWindow, ASlowOpeningThatFailsIsReportedAsAQuickOneIs) {
    auto gate = std::make_shared<testsupport::OpeningGate>();
    PortWindow w({}, testsupport::OpeningGate::Factory(gate, port::OpenSystemDevice));
    MainWindow& m = w.Main();
    ASSERT_TRUE(Choose(m.portList, "LOOPBACK"));
    m.startButton->click();
    ASSERT_TRUE(m.Engine->Opening());
    gate->Release(false);
    ASSERT_TRUE(w.app.WaitFor([&] { return !w.app.messages.shown.empty(); }));
    EXPECT_EQ(w.app.messages.shown[0].text, testsupport::OpeningGate::TimedOut);
    EXPECT_EQ(w.app.messages.shown[0].caption, "");
    EXPECT_FALSE(m.Engine->Opening());
    ExpectPortElements(m, false);
    EXPECT_EQ(PortState(m), "");
}

TEST(OpeningWindow, ReconnectWaitsForTheDeviceAndOpensItAgainWithTheSameSettings) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    const QString link = QString::fromStdString(port.Link());
    PortWindow w({link});
    MainWindow& m = w.Main();
    EXPECT_EQ(NamedChild<QAction>(&m, "reconnectAction")->text(), "Reconnect automatically");
    EXPECT_TRUE(NamedChild<QAction>(&m, "reconnectAction")->isCheckable());
    NamedChild<QAction>(&m, "reconnectAction")->trigger();
    ASSERT_TRUE(m.ReconnectAutomatically);
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), "57600"));
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "parityList"), "Odd"));
    ASSERT_TRUE(w.Open(link));
    port::DriverState first;
    ASSERT_TRUE(m.Engine->Link().Port.ReadDriverState(first));
    const QString caption = m.windowTitle();
    EXPECT_EQ(caption, "Kestrova Ombrixa  [" + link + ",57600,Odd,8,1]");
    port.Pty().Write("\x01");
    EXPECT_TRUE(w.WaitShown("01"));

    port.Vanish();
    ASSERT_TRUE(w.app.WaitFor([&] { return PortState(m) == "Waiting for " + link; }));
    EXPECT_FALSE(w.Connected());
    EXPECT_TRUE(m.Engine->Opening());
    ExpectPortElements(m, true); // "Start" ends the wait
    port.Return();
    ASSERT_TRUE(w.app.WaitFor([&] { return w.Connected(); }));
    EXPECT_EQ(PortState(m), "Reconnected to " + link);
    EXPECT_EQ(m.windowTitle(), caption);
    port::DriverState again;
    ASSERT_TRUE(m.Engine->Link().Port.ReadDriverState(again));
    EXPECT_EQ(again.Dcb.BaudRate, 57600u);
    EXPECT_EQ(again.Requested, first.Requested);
    EXPECT_EQ(again.Timeouts, first.Timeouts);
    port.Pty().Write("\x02\x03");
    EXPECT_TRUE(w.WaitShown("02 03"));
    EXPECT_TRUE(w.app.messages.shown.empty()); // no box for any of it

    // Closing by hand while it waits ends the wait for good.
    port.Vanish();
    ASSERT_TRUE(w.app.WaitFor([&] { return PortState(m) == "Waiting for " + link; }));
    m.startButton->click();
    EXPECT_FALSE(m.Engine->Opening());
    ExpectPortElements(m, false);
    EXPECT_EQ(PortState(m), "");
    port.Return();
    w.app.Spin(1500);
    EXPECT_FALSE(w.Connected());
    EXPECT_TRUE(w.app.messages.shown.empty());
}

// A device that comes back sending: what it sent as it came back is shown. Each return has its
// notice for the whole of its time, though it has the text of the one before.
TEST(OpeningWindow, AReturningDeviceKeepsWhatItSentAndEachReturnIsNoticedForItsWholeTime) {
    using Clock = std::chrono::steady_clock;
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    const QString link = QString::fromStdString(port.Link());
    PortWindow w({link});
    MainWindow& m = w.Main();
    NamedChild<QAction>(&m, "reconnectAction")->trigger();
    constexpr int noticeMs = 1200;
    m.ReconnectNoticeMs = noticeMs;
    ASSERT_TRUE(w.Open(link));
    const QString notice = "Reconnected to " + link;
    const auto comeBack = [&](const char* sent) {
        port.Vanish();
        EXPECT_TRUE(w.app.WaitFor([&] { return PortState(m) == "Waiting for " + link; }));
        port.Return();
        port.Pty().Write(sent);
        EXPECT_TRUE(w.app.WaitFor([&] { return w.Connected(); }));
        EXPECT_EQ(PortState(m), notice);
        return Clock::now();
    };
    const auto first = comeBack("\x11\x12");
    EXPECT_TRUE(w.WaitShown("11 12"));
    w.app.Spin(noticeMs / 3);
    const auto second = comeBack("\x21\x22");
    EXPECT_TRUE(w.WaitShown("21 22"));
    // Past the first notice's time (with room for a late timer), within the second's.
    const auto look = std::max(first + std::chrono::milliseconds(noticeMs + 300),
                               second + std::chrono::milliseconds(100));
    w.app.WaitFor([&] { return Clock::now() >= look; }, 3 * noticeMs);
    EXPECT_EQ(PortState(m), notice);
    w.app.WaitFor([&] { return PortState(m).isEmpty(); }, 2 * noticeMs);
    EXPECT_EQ(PortState(m), "");
    EXPECT_TRUE(w.app.messages.shown.empty());
}
