// The pass-through in the main window on real pseudo-terminals: Tools, "Pass-through..." bridges
// the chosen port to a link; the test plays the device's far end and the program that opens
// the link.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PassThroughDialog.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "support/LinkProgram.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "support/TempFolder.h"
#include "support/TerminalRate.h"
#include "support/VanishingPort.h"
#include "views/RichEdit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace std::chrono_literals;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortState;
using testsupport::PortWindow;

namespace {

// Opens the dialog from the Tools menu and starts the pass-through to link on the chosen port.
PassThroughDialog* StartThrough(PortWindow& w, const QString& port, const std::string& link) {
    MainWindow& m = w.Main();
    EXPECT_TRUE(Choose(m.portList, port));
    NamedChild<QAction>(&m, "passThroughAction")->trigger();
    auto* dialog = NamedChild<PassThroughDialog>(&m, "passThroughDialog");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    NamedChild<QLineEdit>(dialog, "linkPathEdit")->setText(QString::fromStdString(link));
    NamedChild<QPushButton>(dialog, "passThroughStartButton")->click();
    w.app.WaitFor([&] { return !m.Engine->Opening(); });
    return dialog;
}

// The colour the receive view shows a run of text in, if it shows the text.
std::optional<QColor> ColourOf(const views::TrafficView* view, const std::string& text) {
    for (const auto& [run, colour] : testsupport::Runs(view))
        if (run.find(text) != std::string::npos)
            return colour;
    return std::nullopt;
}

} // namespace

TEST(PassThroughWindow, AProgramTalksThroughTheLinkAndTheViewShowsBothDirections) {
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV0").string();
    const QString qlink = QString::fromStdString(link);
    PortWindow w;
    MainWindow& m = w.Main();
    const QString device = QString::fromStdString(w.pty.SlavePath());
    PassThroughDialog* dialog = StartThrough(w, device, link);
    ASSERT_TRUE(w.Connected());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    for (const char* control : {"linkPathEdit", "passThroughStartButton", "passThroughStopButton",
                                "passThroughStateLabel", "passThroughNoticeList"})
        EXPECT_FALSE(NamedChild<QWidget>(dialog, control)->accessibleName().isEmpty()) << control;
    EXPECT_EQ(m.windowTitle(),
              "Kestrova Ombrixa  [" + device + ",9600,None,8,1]  Pass-through " + qlink);
    EXPECT_EQ(PortState(m), "Pass-through " + qlink + ", no program connected");

    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    EXPECT_TRUE(w.app.WaitFor(
        [&] { return PortState(m) == "Pass-through " + qlink + ", program connected"; }));
    program.Write("AT");
    EXPECT_EQ(w.pty.Read(2, 3s), "AT");
    w.pty.Write("OK");
    EXPECT_EQ(program.Read(2), "OK");
    ASSERT_TRUE(w.WaitShown("4F 4B"));
    EXPECT_EQ(ColourOf(m.receiveView, "41 54"), views::RichEdit::ToQColor(Settings.SendFontColor));
    EXPECT_EQ(ColourOf(m.receiveView, "4F 4B"),
              views::RichEdit::ToQColor(Settings.ReceiveFontColor));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::TxPanel, "TX: 2"));
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 2"));

    // The bridge's notices: in the status bar beside the state, and listed in the dialog.
    ASSERT_TRUE(program.SetSpeed(B57600));
    const QString applied = "The program's line settings were applied to the device (57600 baud).";
    EXPECT_TRUE(w.app.WaitFor([&] {
        return PortState(m) == "Pass-through " + qlink + ", program connected - " + applied;
    }));
    const QString listed =
        NamedChild<QPlainTextEdit>(dialog, "passThroughNoticeList")->toPlainText();
    EXPECT_TRUE(listed.contains("A program opened " + qlink + ".")) << listed.toStdString();
    EXPECT_TRUE(listed.contains(applied));
    // The window's DTR switch changes that line alone: the device keeps the program's rate.
    testsupport::TerminalRate rate;
    ASSERT_TRUE(testsupport::ReadTerminalRate(w.pty.Master(), rate));
    ASSERT_EQ(rate.BaudRate, 57600u);
    NamedChild<QToolButton>(&m, "dtrButton")->click();
    ASSERT_TRUE(testsupport::ReadTerminalRate(w.pty.Master(), rate));
    EXPECT_EQ(rate.BaudRate, 57600u);

    // The window's own sends would land amid the program's frames: refused, nothing sent.
    m.Windows.sendWindow->sendEditor->setPlainText("AA BB");
    NamedChild<QAction>(&m, "sendDataAction")->trigger();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].caption, "Send");
    EXPECT_EQ(w.app.messages.shown[0].text,
              "Nothing is sent during the pass-through: the program on " + link +
                  " has the device. Stop the pass-through to send.");
    EXPECT_EQ(w.pty.Read(1, 200ms), "");
    w.app.messages.shown.clear();

    NamedChild<QPushButton>(dialog, "passThroughStopButton")->click();
    EXPECT_FALSE(w.Connected());
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_EQ(program.Read(1), ""); // hung up
    EXPECT_EQ(PortState(m), "");
    EXPECT_EQ(m.windowTitle(), "Kestrova Ombrixa  [" + device + ",9600,None,8,1]");
    EXPECT_TRUE(w.app.messages.shown.empty());

    // The port opened by hand afterwards runs its own threads again.
    ASSERT_TRUE(w.OpenPty());
    w.pty.Write("\x07");
    EXPECT_TRUE(w.WaitShown("07"));
}

// With "Reconnect automatically" the link goes with the device and comes back with it; without
// it, a device that goes ends the pass-through, told in the status bar and not in a box.
TEST(PassThroughWindow, TheLinkGoesWithTheDeviceAndComesBackWithReconnect) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    const QString device = QString::fromStdString(port.Link());
    const std::string link = (folder.Path() / "ttyV1").string();
    const QString qlink = QString::fromStdString(link);
    PortWindow w({device});
    MainWindow& m = w.Main();
    NamedChild<QAction>(&m, "reconnectAction")->trigger();
    PassThroughDialog* dialog = StartThrough(w, device, link);
    ASSERT_TRUE(std::filesystem::is_symlink(link));

    port.Vanish();
    ASSERT_TRUE(w.app.WaitFor([&] { return PortState(m) == "Waiting for " + device; }));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    // The dialog tells the wait as the status bar does, and "Stop" ends it.
    EXPECT_EQ(NamedChild<QLabel>(dialog, "passThroughStateLabel")->text().toStdString(),
              ("Waiting for " + device).toStdString());
    EXPECT_TRUE(NamedChild<QPushButton>(dialog, "passThroughStopButton")->isEnabled());
    port.Return();
    ASSERT_TRUE(w.app.WaitFor([&] { return w.Connected(); }));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(PortState(m).toStdString(),
              ("Pass-through " + qlink + ", no program connected").toStdString());
    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    program.Write("hi");
    EXPECT_EQ(port.Pty().Read(2, 3s), "hi");
    EXPECT_TRUE(w.WaitShown("68 69"));

    NamedChild<QAction>(&m, "reconnectAction")->trigger(); // off
    port.Vanish();
    ASSERT_TRUE(w.app.WaitFor([&] { return !w.Connected(); }));
    EXPECT_TRUE(w.app.WaitFor([&] {
        return PortState(m) == "Pass-through ended: the device " + device + " has gone away and " +
                                   qlink + " is removed.";
    }));
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(w.app.messages.shown.empty());
}

TEST(PassThroughWindow, APathInUseIsRefusedInTheStatusBar) {
    testsupport::TempFolder folder;
    const std::string taken = (folder.Path() / "taken").string();
    std::FILE* file = std::fopen(taken.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    PortWindow w;
    MainWindow& m = w.Main();
    PassThroughDialog* dialog = StartThrough(w, QString::fromStdString(w.pty.SlavePath()), taken);
    EXPECT_FALSE(w.Connected());
    EXPECT_TRUE(PortState(m).startsWith("Pass-through not started: "))
        << PortState(m).toStdString();
    EXPECT_TRUE(PortState(m).contains(QString::fromStdString(taken)));
    EXPECT_TRUE(NamedChild<QPushButton>(dialog, "passThroughStartButton")->isEnabled());
    EXPECT_TRUE(std::filesystem::is_regular_file(taken));
    EXPECT_TRUE(w.app.messages.shown.empty());
}
