// Listening on two ports (Tools, "Listen on Two Ports..."): the toolbar's port and a second one,
// both opened with the toolbar's line settings and only read. What the first receives shows as
// received lines, what the second receives as sent lines, merged in stamp order by the listener
// (traffic/TwoPortListener.h) into the session's connection, so the counters, the view, the
// filter and auto save take them as any traffic. While listening the window looks as with an
// open port ("Start" closes both ports), the caption and the status bar name both ports, and
// nothing is sent. A device of either port that goes away closes both, and the user is told as
// for a port of its own. Both devices are made at once on workers, as "Start" makes the port's,
// so a slow one (a network port's connect) holds neither the window nor the other port's
// opening; meanwhile the status bar shows the opening, and "Start" gives it up.

#include "base/MessageBox.h"
#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "port/LineSettings.h"
#include "record/SettingsRecord.h"
#include "settings/ListenDialog.h"
#include "settings/Placement.h"
#include "traffic/TrafficEngine.h"
#include "traffic/TwoPortListener.h"
#include "views/Handlers.h"

#include <QAction>
#include <QComboBox>
#include <QMetaObject>
#include <QToolButton>

#include <memory>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Both ports' line settings, each after the direction its lines show as.
QString ListenCaption(const traffic::TwoPortListener& listener, bool listening) {
    return QString(MainWindow::AppCaption) + (listening ? "  Listening: RX " : "  RX ") +
           Q(listener.First().LineDescription()) + "  TX " + Q(listener.Second().LineDescription());
}

} // namespace

void MainWindow::ShowListenDialog() {
    if (!Engine || Engine->IsOpen() || Engine->Opening() || Listener)
        return;
    if (!listenDialog) {
        listenDialog = new ListenDialog(this);
        listenDialog->OnListen = [this](const QString& second) { StartListening(second); };
        // Listening opens what the toolbar says when "Listen" is pressed, so a choice changed
        // there while the dialog stands open shows in it at once.
        for (QComboBox* list : {static_cast<QComboBox*>(portList), baudRateList, parityList,
                                dataBitsList, stopBitsList})
            views::ConnectHandler(list, &QComboBox::currentIndexChanged, listenDialog, [this] {
                if (listenDialog->isVisible())
                    OfferListening();
            });
    }
    OfferListening();
    PlaceBelowOwner(listenDialog);
    ShowModeless(listenDialog);
}

void MainWindow::OfferListening() {
    QStringList ports;
    for (int i = 0; i < portList->count(); ++i)
        ports << portList->itemText(i);
    const port::LineSettings line = ChosenLineSettings();
    listenDialog->Offer(portList->currentText(),
                        QString::number(line.BaudRateValue()) + "," + parityList->currentText() +
                            "," + dataBitsList->currentText() + "," + stopBitsList->currentText(),
                        ports);
}

void MainWindow::StartListening(const QString& secondPort) {
    if (!Traffic || !Engine || Listener)
        return;
    // The port was opened with "Start" while the dialog stood open.
    if (Engine->IsOpen() || Engine->Opening()) {
        base::ShowMessage("Close the port first: listening opens the port and the second port "
                          "itself.");
        return;
    }
    // As an opening with "Start": the stored custom rate itself is raised.
    Settings.CustomBaudRate =
        int32_t(port::UsableCustomBaudRate(uint32_t(Settings.CustomBaudRate)));
    const port::LineSettings line = ChosenLineSettings();
    auto listener = std::make_unique<traffic::TwoPortListener>(
        EngineDevices, ChosenClock(), SettingsReceiveTiming(), ChosenTimers(), Engine->Link(),
        PortSettleMs);
    // Posted to this window as the session's news is; a post still queued when listening has
    // ended finds no listener.
    listener->SetNewsHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Listener)
                    Listener->TakeNews();
                mainStatusBar->Wake();
            },
            Qt::QueuedConnection);
    });
    // Both devices are made on workers, as "Start" makes the port's; each outcome is posted to
    // this window, and a post still queued when the opening has ended finds nothing to finish.
    listener->BeginOpen(line, secondPort.toStdString(), [this] {
        QMetaObject::invokeMethod(
            this, [this] { FinishListening(); }, Qt::QueuedConnection);
    });
    Listener = std::move(listener);
    // As with "Start": ports that open within the moment open at once as far as the user sees.
    Listener->OpenMade(QuickOpen);
    FinishListening();
    if (!Listener || !Listener->Opening())
        return;
    SetPortElements(true);
    dtrButton->setEnabled(false);
    rtsButton->setEnabled(false);
    mainStatusBar->ShowPortState("Opening " + Q(line.DeviceName) + " and " + secondPort + " ...",
                                 "Press Start again to give the opening up.");
}

void MainWindow::FinishListening() {
    if (!Listener || !Listener->Opening())
        return; // given up, or finished already
    traffic::TwoPortListener::OpenStep step = traffic::TwoPortListener::OpenStep::Failed;
    try {
        step = Listener->FinishOpen();
    } catch (const engine::ConnectionError& e) {
        const std::string& name = Listener->OpeningName();
        const bool second = name != Listener->First().DeviceName();
        const std::string text = second ? e.Text + "\nSecond port: " + name : e.Text;
        Listener.reset();
        EndOpening();
        base::ShowMessage(text);
        return;
    }
    if (step == traffic::TwoPortListener::OpenStep::Waiting)
        return;
    if (step == traffic::TwoPortListener::OpenStep::Failed) {
        Listener.reset();
        EndOpening();
        return;
    }
    Engine->ResetCounters();
    const QString first = Q(Listener->First().DeviceName());
    const QString second = Q(Listener->Second().DeviceName());
    setWindowTitle(ListenCaption(*Listener, true));
    SetPortElements(true);
    // Both ports are only read: their modem lines are left as they are.
    dtrButton->setEnabled(false);
    rtsButton->setEnabled(false);
    mainStatusBar->ShowPortState("Listening: RX " + first + ", TX " + second,
                                 "Both ports are only read: what " + first +
                                     " receives shows as received lines, what " + second +
                                     " receives as sent lines. Press Start to stop listening.");
}

void MainWindow::StopListening() {
    if (!Listener)
        return;
    const std::unique_ptr<traffic::TwoPortListener> listener = std::move(Listener);
    if (listener->Opening()) {
        // Given up before listening started: the caption stays as it was.
        listener->CancelOpen();
        EndOpening();
        return;
    }
    try {
        listener->Close();
    } catch (const std::exception& e) {
        base::ShowMessage(e.what());
    }
    // As after closing a port, the caption keeps the ports' line settings.
    setWindowTitle(ListenCaption(*listener, false));
    EndOpening();
}

void MainWindow::ReportListenerDeviceLost() {
    const engine::Session* gone = Listener ? Listener->LostSession() : nullptr;
    if (!gone)
        return;
    const std::string name = gone->DeviceName();
    StopListening();
    TellDeviceGone(name, "Both ports have been closed; listen again once the device is back.");
}

bool MainWindow::RefuseSendWhileListening() {
    if (!Listener)
        return false;
    Traffic->Sender().ShowSendWarning("Nothing is sent while listening on two ports: both ports "
                                      "are only read. Press Start to stop listening.");
    return true;
}
