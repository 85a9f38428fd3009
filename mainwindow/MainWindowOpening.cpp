// Opening the port without holding up the window, and "Reconnect automatically".
//
// The device is made on a worker of the engine (a network port's connect takes seconds); the
// window waits a moment for it, so a serial port opens at once as far as the user sees, and
// otherwise shows the opening under way and finishes it when the worker posts that the outcome is
// there. "Start" meanwhile gives the opening up. A port whose device goes away while "Reconnect
// automatically" is on closes, says in the status bar that it waits for the device, and opens again
// with the same settings once the device is back; "Start" ends the wait.

#include "base/MessageBox.h"
#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "port/net/NetAddress.h"
#include "record/SettingsRecord.h"
#include "traffic/TrafficEngine.h"

#include <QAction>
#include <QLabel>
#include <QMetaObject>
#include <QTimer>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void MainWindow::TogglePort() {
    if (!Traffic || !Engine)
        return;
    if (Listener)
        StopListening();
    else if (Engine->IsOpen() || Engine->Opening())
        ClosePort();
    else
        OpenPort();
}

void MainWindow::OpenPort() {
    // The stored custom rate itself is raised, so the dialog shows what the port got.
    Settings.CustomBaudRate =
        int32_t(port::UsableCustomBaudRate(uint32_t(Settings.CustomBaudRate)));
    const port::LineSettings line = ChosenLineSettings();
    // The worker's news is posted to this window; a post still queued when the window goes is
    // dropped with it, and the session gives the opening up before that.
    Engine->BeginOpen(line, [this] {
        QMetaObject::invokeMethod(
            this, [this] { FinishOpening(); }, Qt::QueuedConnection);
    });
    if (Engine->OpenMade(QuickOpen)) {
        FinishOpening();
        return;
    }
    SetPortElements(true);
    mainStatusBar->ShowPortState("Opening " + Q(line.DeviceName) + " ...",
                                 "Press Start again to give the opening up.");
}

void MainWindow::FinishOpening() {
    if (!Engine || !Engine->OpenMade())
        return; // given up, or finished already
    const bool back = waitingForDevice_;
    waitingForDevice_ = false;
    try {
        if (!Engine->FinishOpen()) {
            EndOpening();
            return;
        }
    } catch (const engine::ConnectionError& e) {
        EndOpening();
        base::ShowMessage(e.Text);
        return;
    }
    // Time-outs saved while the port was opening or waiting apply now.
    Engine->SetTimeouts(SettingsTimeouts());
    Traffic->Periodic().SetCursor(Settings.PeriodicRangeFrom);
    Traffic->Triggers().SetTimingCursor(Settings.TimingRangeFrom);
    // The port's own settings: a USB adapter may be back at a new node.
    setWindowTitle(QString(AppCaption) + "  " + Q(Engine->LineDescription()));
    deviceLostReported_ = false;
    SetPortElements(true);
    if (!back) {
        mainStatusBar->ShowPortState({});
        StartBridgeOnOpenPort();
        return;
    }
    // A USB adapter back at a new node: the port list names what is open, so a later opening
    // by hand opens it too.
    const QString name = Q(Engine->DeviceName());
    if (portList->currentText() != name) {
        FillPortList();
        if (const int at = portList->findText(name); at >= 0)
            portList->setCurrentIndex(at);
    }
    const QString notice = "Reconnected to " + name;
    mainStatusBar->ShowPortState(notice, "The device came back; the port opened again with "
                                         "the same settings.");
    const uint64_t shown = ++reconnectNotices_;
    QTimer::singleShot(ReconnectNoticeMs, this, [this, notice, shown] {
        if (shown == reconnectNotices_ && mainStatusBar->PortState->text() == notice)
            mainStatusBar->ShowPortState({});
    });
    StartBridgeOnOpenPort();
}

void MainWindow::EndOpening() {
    EndBridge(false);
    waitingForDevice_ = false;
    SetPortElements(false);
    mainStatusBar->ShowPortState({});
}

void MainWindow::ClosePort() {
    EndBridge(false);
    try {
        Engine->Close(); // gives up an opening or a wait too
    } catch (const std::exception& e) {
        base::ShowMessage(e.what());
    }
    EndOpening(); // the caption keeps the last port description
}

// An unplugged adapter: the receive thread has noticed and stopped touching the device. The
// port is closed so it can be opened again once the device is back, and the user is told once;
// with "Reconnect automatically" on, the window opens it again by itself.
void MainWindow::ReportDeviceLost() {
    if (deviceLostReported_ || !Engine || !Engine->DeviceLost())
        return;
    deviceLostReported_ = true;
    if (ReconnectAutomatically && Engine->IsOpen()) {
        WaitForDevice();
        return;
    }
    if (EndPassThroughForGoneDevice())
        return;
    const std::string name = Engine->DeviceName();
    if (Engine->IsOpen())
        ClosePort();
    TellDeviceGone(name, "The port has been closed; open it again once the device is back.");
}

void MainWindow::TellDeviceGone(const std::string& name, const std::string& closed) {
    const char* why = port::net::IsNetworkName(name) ? "the server closed the connection"
                                                     : "unplugged or switched off";
    base::ShowMessageBox({"Port",
                          "The device of the port " + name + " is gone (" + why + "). " + closed,
                          base::MsgIcon::Warning, base::MsgButtons::Ok});
}

void MainWindow::WaitForDevice() {
    const QString name = Q(Engine->DeviceName());
    EndBridge(true);
    try {
        Engine->Close();
    } catch (const std::exception&) {
        // The device is gone; what its closing says adds nothing.
    }
    Engine->BeginReopen([this] {
        QMetaObject::invokeMethod(
            this, [this] { FinishOpening(); }, Qt::QueuedConnection);
    });
    waitingForDevice_ = true;
    // "Start" and the lists stay as for an open port: "Start" ends the wait.
    mainStatusBar->ShowPortState("Waiting for " + name,
                                 "The device of the port " + name +
                                     " is gone. The port opens again with the same settings as "
                                     "soon as it is back; press Start to stop waiting.");
    ShowPassThroughState();
}

void MainWindow::SwitchReconnect() {
    ReconnectAutomatically = !ReconnectAutomatically;
    // Switched off while waiting: the port stays closed, as it would have without the switch.
    if (!ReconnectAutomatically && waitingForDevice_)
        ClosePort();
}
