// The pass-through (Tools, "Pass-through..."; POSIX systems): the port chosen on the toolbar is
// opened with its line settings, its receive and send threads not started, and bridged to a link
// that a program opens as if it were the device (engine/posix/PassThrough.h). What passes shows
// in the receive view as any traffic does: the device's bytes as received lines, the program's
// as sent lines. The caption and the status bar's port state say that the pass-through runs
// and whether a program has the link open; the bridge's notices go there too, never into a
// message box. Closing the port ends the pass-through and removes the link; with "Reconnect
// automatically" a device that goes takes the link with it, and the link comes back with it.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PassThroughDialog.h"
#include "settings/Placement.h"
#include "traffic/TrafficEngine.h"
#include "views/Handlers.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#ifndef _WIN32
#include "engine/posix/PassThrough.h"
#endif

#include <deque>
#include <memory>
#include <string>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// How many of the bridge's last notices the port state's tooltip and the dialog keep.
constexpr std::size_t NoticesKept = 5;

} // namespace

// A pass-through asked for: the link, and the bridge while the port is open.
struct PassThroughRun {
    std::string Link;
#ifndef _WIN32
    std::unique_ptr<engine::posix::PassThrough> Bridge;
#endif
    // Told once the bridge runs: what a program cannot pass on.
    QString NotCarried;
    // The last notice that is more than a program coming or going, shown beside the state.
    QString Latest;
    std::deque<QString> Recent;

    void Note(const QString& text) {
        Recent.push_back(text);
        if (Recent.size() > NoticesKept)
            Recent.pop_front();
    }
};

// Beside "Listen on Two Ports...": both watch a port rather than talk to it.
void MainWindow::buildPassThroughItem() {
#ifndef _WIN32
    passThroughAction = new QAction("Pass-through...", toolsMenu);
    toolsMenu->insertAction(pauseAction, passThroughAction);
    passThroughAction->setObjectName("passThroughAction");
    views::ConnectHandler(passThroughAction, &QAction::triggered, this,
                          &MainWindow::ShowPassThroughDialog);
#endif
}

void MainWindow::ShowPassThroughDialog() {
    if (!passThroughDialog) {
        passThroughDialog = new PassThroughDialog(this);
        passThroughDialog->OnStart = [this](const QString& link) { StartPassThrough(link); };
        passThroughDialog->OnStop = [this] {
            if (Engine)
                ClosePort();
        };
    }
    ShowPassThroughState();
    // Opened from the main menu, it is placed as the menu's dialogs are, each time it shows.
    if (!passThroughDialog->isVisible())
        PlaceBelowOwner(passThroughDialog);
    ShowModeless(passThroughDialog);
}

void MainWindow::StartPassThrough(const QString& link) {
    if (!Engine || !Traffic)
        return;
    if (link.isEmpty()) {
        passThroughDialog->ShowState(false, "Name the path of the link first.");
        return;
    }
    // The port's own threads must not read the device the bridge reads, nor a listening session.
    StopListening();
    if (Engine->IsOpen() || Engine->Opening())
        ClosePort();
    passThrough_ = std::make_shared<PassThroughRun>();
    passThrough_->Link = link.toStdString();
    Traffic->Sender().SetWatchOnly(true);
    Engine->RunWorkers(false);
    OpenPort(); // FinishOpening starts the bridge
    if (passThrough_ && Engine->Opening())
        passThroughDialog->ShowState(true, "Opening " + portList->currentText() + " ...");
}

void MainWindow::StartBridgeOnOpenPort() {
#ifndef _WIN32
    if (!passThrough_ || passThrough_->Bridge)
        return;
    try {
        passThrough_->Bridge = std::make_unique<engine::posix::PassThrough>(
            Engine->Link(), passThrough_->Link, SettingsTimeouts(), ChosenClock());
    } catch (const port::SerialError& failure) {
        const QString why = "Pass-through not started: " + QString(failure.what());
        ClosePort();
        mainStatusBar->ShowPortState(why, why);
        if (passThroughDialog)
            passThroughDialog->ShowState(false, why);
        return;
    }
    passThrough_->Latest.clear(); // of the run before a device that came back
    const std::string missing = engine::posix::NotCarriedList(passThrough_->Bridge->Carried());
    passThrough_->NotCarried =
        missing.empty() ? QString()
                        : "Not passed on from the program to the device: " + Q(missing) + ".";
    passThrough_->Note("Pass-through open: " + Q(passThrough_->Bridge->LinkPath()) + " (" +
                       Q(passThrough_->Bridge->SlavePath()) + ")");
    setWindowTitle(QString(AppCaption) + "  " + Q(Engine->LineDescription()) + "  Pass-through " +
                   Q(passThrough_->Link));
    ShowPassThroughState();
#endif
}

void MainWindow::EndBridge(bool keepLink) {
    if (!passThrough_)
        return;
#ifndef _WIN32
    passThrough_->Bridge.reset(); // the link goes with it
#endif
    if (keepLink) {
        // The dialog tells the wait once the status bar does (WaitForDevice).
        passThrough_->Note("The device has gone away; the link comes back with it.");
        return;
    }
    passThrough_.reset();
    if (Traffic)
        Traffic->Sender().SetWatchOnly(false);
    if (Engine)
        Engine->RunWorkers(true);
    const QString suffix = "  Pass-through ";
    if (const int at = windowTitle().indexOf(suffix); at >= 0)
        setWindowTitle(windowTitle().left(at));
    if (passThroughDialog)
        passThroughDialog->ShowState(false, "Stopped");
}

void MainWindow::ShowPassThroughNotices() {
#ifndef _WIN32
    if (!passThrough_ || !passThrough_->Bridge)
        return;
    bool told = false;
    for (const port::posix::BridgeNotice& notice : passThrough_->Bridge->TakeNotices()) {
        const QString text = Q(engine::posix::NoticeText(notice, passThrough_->Link));
        if (text.isEmpty())
            continue;
        const bool comingOrGoing = notice.Event == port::posix::BridgeEvent::ProgramOpened ||
                                   notice.Event == port::posix::BridgeEvent::ProgramClosed;
        passThrough_->Latest = comingOrGoing ? QString() : text;
        passThrough_->Note(text);
        told = true;
    }
    if (told)
        ShowPassThroughState();
#endif
}

bool MainWindow::EndPassThroughForGoneDevice() {
    if (!passThrough_)
        return false;
    const QString text = "Pass-through ended: the device " + Q(Engine->DeviceName()) +
                         " has gone away and " + Q(passThrough_->Link) + " is removed.";
    ClosePort();
    mainStatusBar->ShowPortState(text, text);
    if (passThroughDialog)
        passThroughDialog->ShowState(false, text);
    return true;
}

void MainWindow::ShowPassThroughState() {
    if (!passThroughDialog && !passThrough_)
        return;
    if (!passThrough_) {
        passThroughDialog->ShowState(false, "Stopped");
        return;
    }
    bool running = false;
    bool connected = false;
#ifndef _WIN32
    running = passThrough_->Bridge != nullptr;
    connected = running && passThrough_->Bridge->ProgramConnected();
#endif
    QString details = passThrough_->NotCarried;
    for (const QString& notice : passThrough_->Recent)
        details += (details.isEmpty() ? "" : "\n") + notice;
    if (running) {
        QString state = "Pass-through " + Q(passThrough_->Link) +
                        (connected ? ", program connected" : ", no program connected");
        if (!passThrough_->Latest.isEmpty())
            state += " - " + passThrough_->Latest;
        mainStatusBar->ShowPortState(state, details);
        if (passThroughDialog)
            passThroughDialog->ShowState(true, state, details);
    } else if (passThroughDialog) {
        passThroughDialog->ShowState(true, mainStatusBar->PortState->text(), details);
    }
}

// The program on the link has the device: a text of the window's own would land in the middle
// of the program's frames, so none is sent.
bool MainWindow::RefuseSendDuringPassThrough() {
    if (!passThrough_)
        return false;
    Traffic->Sender().ShowSendWarning("Nothing is sent during the pass-through: the program on " +
                                      passThrough_->Link +
                                      " has the device. Stop the pass-through to send.");
    return true;
}
