// The port's control panel on the main toolbar: the port list, opening and closing with the
// chosen line settings, pausing monitoring, the DTR and RTS lines, the send command and the
// byte counters. The engine session does the opening and closing; MainWindowOpening.cpp shows it.

#include "base/MessageBox.h"
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "port/LineSettings.h"
#include "record/SettingsRecord.h"
#include "traffic/TrafficEngine.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

namespace {

// The list's current position, or fallback when nothing is chosen.
template <typename T> T Chosen(const QComboBox* list, T fallback) {
    return list->currentIndex() < 0 ? fallback : T(list->currentIndex());
}

} // namespace

void MainWindow::FillPortList() {
    portList->Refill(CommandLinePorts);
}

void MainWindow::ShowCustomBaudRateWhenChosen() {
    if (baudRateList->currentIndex() == int(port::BaudRateChoice::Custom))
        ShowCustomBaudRateSettings();
}

port::LineSettings MainWindow::ChosenLineSettings() const {
    port::LineSettings line;
    line.DeviceName = portList->currentText().toStdString();
    line.CustomBaudRate = uint32_t(Settings.CustomBaudRate);
    line.BaudRate = Chosen(baudRateList, port::BaudRateChoice::br9600);
    line.Parity = Chosen(parityList, port::ParityMode::None);
    line.DataBits = uint8_t(port::FewestDataBits + Chosen(dataBitsList, 8 - port::FewestDataBits));
    line.StopBits = Chosen(stopBitsList, port::StopBitCount::One);
    line.Timeouts = SettingsTimeouts();
    return line;
}

port::CommTimeouts MainWindow::SettingsTimeouts() {
    return {LoadShared(Settings.ReadInterval), LoadShared(Settings.ReadTotalMultiplier),
            LoadShared(Settings.ReadTotalConstant), Settings.WriteTotalMultiplier,
            Settings.WriteTotalConstant};
}

void MainWindow::SetPortElements(bool open) {
    ShowStartImage(open);
    togglePortAction->setText(open ? "Close Port" : "Open Port");
    for (QComboBox* list :
         {static_cast<QComboBox*>(portList), baudRateList, parityList, dataBitsList, stopBitsList})
        list->setEnabled(!open);
    dtrButton->setEnabled(open);
    rtsButton->setEnabled(open);
    listenAction->setEnabled(!open);
}

bool MainWindow::Paused() const {
    return Engine && Engine->Paused();
}

// The session owns the pause; the window shows it.
void MainWindow::TogglePause() {
    if (!Traffic || !Engine)
        return;
    const bool paused = !Engine->Paused();
    Engine->Pause(paused);
    if (!paused)
        Traffic->Pump().WakePump(); // armed triggers step again
    pauseButton->setChecked(paused);
    pauseAction->setCheckable(true);
    pauseAction->setChecked(paused);
}

void MainWindow::SwitchDtr() {
    FlipSetting(Settings.DTREnabled);
}
void MainWindow::SwitchRts() {
    FlipSetting(Settings.RTSEnabled);
}

// The send window's send command: the caret line of the send editor, or its selection.
void MainWindow::SendCursorLine() {
    if (Traffic && !RefuseSendWhileOnlyWatching())
        Traffic->Sender().SendCursorLine();
}

bool MainWindow::RefuseSendWhileOnlyWatching() {
    return RefuseSendWhileListening() || RefuseSendDuringPassThrough();
}

void MainWindow::ResetCounters() {
    if (Traffic)
        Engine->ResetCounters();
}
