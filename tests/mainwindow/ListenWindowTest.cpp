// Listening on two ports through the window, on two real pseudo-terminal pairs: the test plays
// the far end of each, one for each direction of a cable.

#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PassThroughDialog.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "settings/ListenDialog.h"
#include "support/AutoSaveLines.h"
#include "support/NamedChild.h"
#include "support/OpeningGate.h"
#include "support/PortWindow.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortWindow;
using testsupport::PtyPair;

namespace {

QString Path(const PtyPair& pty) {
    return QString::fromStdString(pty.SlavePath());
}

// Whether a port holds the device: another opening is refused, or its lock is taken.
bool Held(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == EBUSY;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

// The window with the far ends of a second pair; its own pair is the first port. devices, when
// given, makes the devices of both ports.
struct Listening {
    explicit Listening(port::DeviceFactory devices = {}) : w({Path(second)}, std::move(devices)) {}

    PtyPair second;
    PortWindow w;
    MainWindow& m = w.Main();

    // As a user does: the first port on the toolbar, then Tools, "Listen on Two Ports...", the
    // second port in the dialog, "Listen".
    ListenDialog* ShowDialog() {
        EXPECT_TRUE(Choose(m.portList, Path(w.pty)));
        NamedChild<QAction>(&m, "listenAction")->trigger();
        auto* dialog = NamedChild<ListenDialog>(&m, "listenDialog");
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(NamedChild<QLineEdit>(dialog, "firstPortEdit")->text(), Path(w.pty));
        return dialog;
    }
    ListenDialog* Start(const QString& secondPort) {
        ListenDialog* dialog = ShowDialog();
        EXPECT_TRUE(Choose(NamedChild<QComboBox>(dialog, "secondPortList"), secondPort));
        NamedChild<QPushButton>(dialog, "listenButton")->click();
        return dialog;
    }
    QString PortState() {
        return NamedChild<MainStatusBar>(&m, "mainStatusBar")->PortState->text();
    }
    bool Closed() {
        return NamedChild<QAction>(&m, "togglePortAction")->text() == "Open Port" &&
               m.portList->isEnabled() && !Held(w.pty.SlavePath()) && !Held(second.SlavePath());
    }
};

// The view's traffic lines ("[hh:nn:ss.zzz Rx] 01 02"), without empty ones.
std::vector<std::string> TrafficLines(MainWindow& m) {
    std::vector<std::string> lines;
    std::istringstream text(testsupport::ViewText(m.receiveView));
    for (std::string line; std::getline(text, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

int StampOf(const std::string& line) {
    return ((std::stoi(line.substr(1, 2)) * 60 + std::stoi(line.substr(4, 2))) * 60 +
            std::stoi(line.substr(7, 2))) *
               1000 +
           std::stoi(line.substr(10, 3));
}

} // namespace

TEST(ListenWindow, BothPortsShowInStampOrderAndNothingIsSent) {
    Listening l;
    Settings.ShowRxTx = 1;
    l.m.ApplyViewState();
    ListenDialog* dialog = l.Start(Path(l.second));
    for (const char* name : {"firstPortEdit", "secondPortList", "lineSettingsEdit"})
        EXPECT_FALSE(NamedChild<QWidget>(dialog, name)->accessibleName().isEmpty()) << name;
    EXPECT_EQ(NamedChild<QLineEdit>(dialog, "lineSettingsEdit")->text(), "9600,None,8,1");

    const QString first = Path(l.w.pty), second = Path(l.second);
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa  Listening: RX [" + first +
                                     ",9600,None,8,1]  TX [" + second + ",9600,None,8,1]");
    EXPECT_EQ(l.PortState(), "Listening: RX " + first + ", TX " + second);
    EXPECT_EQ(NamedChild<QAction>(&l.m, "togglePortAction")->text(), "Close Port");
    EXPECT_TRUE(Held(l.w.pty.SlavePath()));
    EXPECT_TRUE(Held(l.second.SlavePath()));

    // Bursts on the two ports in turn: the view shows them in time order, each port's lines in
    // their own direction.
    const struct {
        PtyPair& end;
        std::string bytes, shown;
    } bursts[] = {{l.w.pty, "\x01\x02", "Rx] 01 02"},
                  {l.second, "\x03", "Tx] 03"},
                  {l.w.pty, "\x04", "Rx] 04"},
                  {l.second, "\x05\x06", "Tx] 05 06"}};
    for (const auto& burst : bursts) {
        burst.end.Write(burst.bytes);
        l.w.app.Spin(40);
    }
    ASSERT_TRUE(l.w.WaitShown("Tx] 05 06"));
    const std::vector<std::string> lines = TrafficLines(l.m);
    ASSERT_EQ(lines.size(), std::size(bursts)) << testsupport::ViewText(l.m.receiveView);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(bursts[i].shown), std::string::npos) << lines[i];
        if (i > 0) {
            EXPECT_GE(StampOf(lines[i]), StampOf(lines[i - 1])) << lines[i];
        }
    }
    // RX counts what the first port received, TX what the second did.
    EXPECT_TRUE(l.w.WaitPanel(MainStatusBar::TxPanel, "TX: 3"));
    EXPECT_TRUE(l.w.WaitPanel(MainStatusBar::RxPanel, "RX: 3"));

    // A send is refused and reaches neither port.
    l.m.Windows.sendWindow->sendEditor->setPlainText("AA BB");
    NamedChild<QAction>(&l.m, "sendDataAction")->trigger();
    ASSERT_EQ(l.w.app.messages.shown.size(), 1u);
    EXPECT_EQ(l.w.app.messages.shown[0].caption, "Send");
    EXPECT_NE(l.w.app.messages.shown[0].text.find("only read"), std::string::npos);
    EXPECT_EQ(l.w.pty.Read(1, 200ms), "");
    EXPECT_EQ(l.second.Read(1, 100ms), "");

    // "Start" closes both ports; the caption keeps what they were.
    l.m.startButton->click();
    EXPECT_TRUE(l.Closed());
    EXPECT_EQ(l.PortState(), "");
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa  RX [" + first + ",9600,None,8,1]  TX [" +
                                     second + ",9600,None,8,1]");
    l.second.Write("\x07");
    l.w.app.Spin(200);
    EXPECT_EQ(TrafficLines(l.m).size(), std::size(bursts));
}

// Paused, neither port's lines are shown or counted; the ASCII switches decide how each port's
// lines show, the first's as received data, the second's as sent data.
TEST(ListenWindow, PauseAndTheAsciiSwitchesHoldForBothPorts) {
    Listening l;
    Settings.ShowRxTx = 1;
    l.m.ApplyViewState();
    l.Start(Path(l.second));
    NamedChild<QAction>(&l.m, "pauseAction")->trigger();
    l.w.pty.Write("\x01");
    l.second.Write("\x02");
    l.w.app.Spin(300);
    NamedChild<QAction>(&l.m, "pauseAction")->trigger();
    l.w.app.Spin(200);
    EXPECT_TRUE(TrafficLines(l.m).empty()) << testsupport::ViewText(l.m.receiveView);
    EXPECT_EQ(l.w.Panel(MainStatusBar::RxPanel), "RX: 0");
    EXPECT_EQ(l.w.Panel(MainStatusBar::TxPanel), "TX: 0");

    NamedChild<QAction>(&l.m, "asciiReceiveAction")->trigger();
    l.w.pty.Write("OK");
    ASSERT_TRUE(l.w.WaitShown("Rx] OK"));
    l.second.Write("AT");
    ASSERT_TRUE(l.w.WaitShown("Tx] 41 54"));
    NamedChild<QAction>(&l.m, "asciiSendAction")->trigger();
    l.second.Write("AT");
    EXPECT_TRUE(l.w.WaitShown("Tx] AT"));
}

// Either device going away closes both ports and is told as for the window's one port.
TEST(ListenWindow, EitherDeviceGoingAwayClosesBoth) {
    for (const bool secondGoes : {false, true}) {
        SCOPED_TRACE(secondGoes ? "the second port" : "the first port");
        Listening l;
        l.Start(Path(l.second));
        ASSERT_TRUE(Held(l.second.SlavePath()));
        PtyPair& gone = secondGoes ? l.second : l.w.pty;
        gone.CloseMaster();
        ASSERT_TRUE(l.w.app.WaitFor([&] { return !l.w.app.messages.shown.empty(); }, 2000));
        EXPECT_EQ(l.w.app.messages.shown[0].caption, "Port");
        EXPECT_NE(l.w.app.messages.shown[0].text.find("port " + gone.SlavePath() + " is gone"),
                  std::string::npos)
            << l.w.app.messages.shown[0].text;
        EXPECT_TRUE(l.Closed());
        l.w.app.Spin(300);
        EXPECT_EQ(l.w.app.messages.shown.size(), 1u);
    }
}

// A second port that does not open is named in the message, and the first is closed again; a
// port opened with "Start" while the dialog stood open stays as it is.
TEST(ListenWindow, ListeningThatCannotStartLeavesThePortsAsTheyWere) {
    Listening l;
    const QString missing = "/dev/ombrixa-no-such-port";
    l.m.CommandLinePorts << missing;
    l.m.FillPortList();
    // Offered first: the port after the first port in the toolbar's list.
    const QString after = l.m.portList->itemText(l.m.portList->findText(Path(l.w.pty)) + 1);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(NamedChild<QComboBox>(l.ShowDialog(), "secondPortList")->currentText(), after);
    l.Start(missing);
    ASSERT_EQ(l.w.app.messages.shown.size(), 1u);
    EXPECT_NE(l.w.app.messages.shown[0].text.find("Second port: " + missing.toStdString()),
              std::string::npos)
        << l.w.app.messages.shown[0].text;
    EXPECT_TRUE(l.Closed());
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa");

    ListenDialog* dialog = l.ShowDialog();
    ASSERT_TRUE(l.w.OpenPty());
    EXPECT_TRUE(Choose(NamedChild<QComboBox>(dialog, "secondPortList"), Path(l.second)));
    NamedChild<QPushButton>(dialog, "listenButton")->click();
    ASSERT_EQ(l.w.app.messages.shown.size(), 2u);
    EXPECT_NE(l.w.app.messages.shown[1].text.find("Close the port first"), std::string::npos);
    EXPECT_TRUE(l.w.Connected());
    EXPECT_FALSE(Held(l.second.SlavePath()));
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa  [" + Path(l.w.pty) + ",9600,None,8,1]");
}

// The dialog stands open while the user changes the toolbar: it shows the port and the line
// settings listening opens, and never offers the first port as the second.
TEST(ListenWindow, TheDialogFollowsTheToolbarWhileItStandsOpen) {
    Listening l;
    const QString first = Path(l.w.pty), second = Path(l.second);
    ListenDialog* dialog = l.ShowDialog();
    auto* secondList = NamedChild<QComboBox>(dialog, "secondPortList");
    ASSERT_TRUE(Choose(secondList, second));
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&l.m, "baudRateList"), "115200"));
    ASSERT_TRUE(Choose(l.m.portList, second));
    EXPECT_EQ(NamedChild<QLineEdit>(dialog, "firstPortEdit")->text(), second);
    EXPECT_EQ(NamedChild<QLineEdit>(dialog, "lineSettingsEdit")->text(), "115200,None,8,1");
    EXPECT_EQ(secondList->findText(second), -1);

    ASSERT_TRUE(Choose(secondList, first));
    NamedChild<QPushButton>(dialog, "listenButton")->click();
    EXPECT_TRUE(l.w.app.messages.shown.empty()) << l.w.app.messages.shown[0].text;
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa  Listening: RX [" + second +
                                     ",115200,None,8,1]  TX [" + first + ",115200,None,8,1]");
}

// Closing the window while listening: auto save writes the lines the listener still holds for
// their order too. The read interval holds a line a second; the total time-out closes it at once.
TEST(ListenWindow, ClosingTheWindowWhileListeningAutoSavesTheLinesHeld) {
    testsupport::TempFolder folder;
    Listening l;
    Settings.ReadInterval = 1000;
    Settings.ReadTotalConstant = 5;
    l.m.Traffic->SetAutoSave(true);
    l.m.Traffic->AutoSave().SetFolder(folder.String());
    l.Start(Path(l.second));
    ASSERT_TRUE(l.w.app.WaitFor([&] { return l.PortState().startsWith("Listening: "); }));
    l.second.Write("\x5A");
    l.w.app.Spin(200);
    l.m.close();
    const std::vector<std::u16string> saved = testsupport::SavedLines(folder.Path());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0].find(u"5A"), std::u16string::npos);
}

// The pass-through started while listening takes over the first port: listening ends, the
// second port is let go, and the first is bridged to the link.
TEST(ListenWindow, APassThroughStartedWhileListeningEndsTheListening) {
    Listening l;
    l.Start(Path(l.second));
    ASSERT_TRUE(l.w.app.WaitFor([&] { return Held(l.second.SlavePath()); }));
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV0").string();
    NamedChild<QAction>(&l.m, "passThroughAction")->trigger();
    auto* dialog = NamedChild<PassThroughDialog>(&l.m, "passThroughDialog");
    NamedChild<QLineEdit>(dialog, "linkPathEdit")->setText(QString::fromStdString(link));
    NamedChild<QPushButton>(dialog, "passThroughStartButton")->click();
    ASSERT_TRUE(l.w.app.WaitFor([&] { return std::filesystem::is_symlink(link); }));
    EXPECT_FALSE(Held(l.second.SlavePath()));
    EXPECT_TRUE(l.m.windowTitle().endsWith("Pass-through " + QString::fromStdString(link)))
        << l.m.windowTitle().toStdString();
    EXPECT_TRUE(l.w.app.messages.shown.empty());
}

// The second port's device held at a gate, as a network port's connect holds it for seconds.
struct SlowSecond {
    std::shared_ptr<testsupport::OpeningGate> gate = std::make_shared<testsupport::OpeningGate>();
    Listening l{[this](const std::string& name) {
        return name == l.second.SlavePath()
                   ? testsupport::OpeningGate::Factory(gate, port::OpenSystemDevice)(name)
                   : port::OpenSystemDevice(name);
    }};
};

// While the second port opens the window answers and shows the opening; "Start" gives it up and
// leaves both ports closed, and what the first port received meanwhile is not listened traffic.
// An opening let through listens as a quick one does.
TEST(ListenWindow, ASlowSecondPortKeepsTheWindowAnsweringAndStartGivesItUp) {
    SlowSecond s;
    Listening& l = s.l;
    Settings.ShowRxTx = 1;
    l.m.ApplyViewState();
    const QString first = Path(l.w.pty), second = Path(l.second);
    const QString caption = l.m.windowTitle();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    l.Start(second);
    EXPECT_EQ(l.PortState(), "Opening " + first + " and " + second + " ...");
    EXPECT_EQ(NamedChild<QAction>(&l.m, "togglePortAction")->text(), "Close Port");
    EXPECT_FALSE(l.m.portList->isEnabled());
    ASSERT_TRUE(s.gate->WaitArrived(1));
    EXPECT_TRUE(l.w.app.WaitFor([&] { return ticks >= 3; }, 2000));
    EXPECT_EQ(l.PortState(), "Opening " + first + " and " + second + " ...");
    l.w.pty.Write("\x01");
    l.w.app.Spin(100);

    l.m.startButton->click();
    EXPECT_TRUE(l.Closed());
    EXPECT_EQ(l.PortState(), "");
    EXPECT_EQ(l.m.windowTitle(), caption);
    s.gate->Release();
    l.w.app.Spin(200);
    EXPECT_TRUE(l.Closed());
    EXPECT_TRUE(TrafficLines(l.m).empty()) << testsupport::ViewText(l.m.receiveView);
    EXPECT_TRUE(l.w.app.messages.shown.empty());

    // Through the gate at once.
    l.Start(second);
    ASSERT_TRUE(l.w.app.WaitFor([&] { return l.PortState().startsWith("Listening: "); }));
    EXPECT_TRUE(Held(l.second.SlavePath()));
    l.second.Write("\x03");
    EXPECT_TRUE(l.w.WaitShown("Tx] 03"));
    EXPECT_TRUE(l.w.WaitPanel(MainStatusBar::TxPanel, "TX: 1"));
    EXPECT_EQ(l.w.Panel(MainStatusBar::RxPanel), "RX: 0");
    EXPECT_TRUE(l.w.app.messages.shown.empty());
}

// A slow second port that fails is told as a quick one is, and the first is closed again.
TEST(ListenWindow, ASlowSecondPortThatFailsIsToldAndTheFirstClosesAgain) {
    SlowSecond s;
    Listening& l = s.l;
    l.Start(Path(l.second));
    ASSERT_TRUE(s.gate->WaitArrived(1));
    s.gate->Release(false);
    ASSERT_TRUE(l.w.app.WaitFor([&] { return !l.w.app.messages.shown.empty(); }));
    EXPECT_EQ(l.w.app.messages.shown[0].text, std::string(testsupport::OpeningGate::TimedOut) +
                                                  "\nSecond port: " + l.second.SlavePath());
    EXPECT_TRUE(l.Closed());
    EXPECT_EQ(l.PortState(), "");
    EXPECT_EQ(l.m.windowTitle(), "Kestrova Ombrixa");
}
