// The port's control panel on the main toolbar: the port list, opening and closing with the
// chosen line settings, pausing monitoring, the DTR and RTS lines, the send command and the
// byte counters. The engine session does the opening and closing; MainWindowOpening.cpp shows it.

#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "port/LineSettings.h"
#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "engine/Session.h"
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
    if (baudRateList->currentIndex() == int(platform::BaudRateChoice::Custom))
        ShowCustomBaudRateSettings();
}

platform::LineSettings MainWindow::ChosenLineSettings() const {
    platform::LineSettings line;
    line.DeviceName = portList->currentText().toStdString();
    line.CustomBaudRate = uint32_t(Settings.CustomBaudRate);
    line.BaudRate = Chosen(baudRateList, platform::BaudRateChoice::br9600);
    line.Parity = Chosen(parityList, platform::ParityMode::None);
    line.DataBits =
        uint8_t(platform::FewestDataBits + Chosen(dataBitsList, 8 - platform::FewestDataBits));
    line.StopBits = Chosen(stopBitsList, platform::StopBitCount::One);
    line.Timeouts = SettingsTimeouts();
    return line;
}

platform::CommTimeouts MainWindow::SettingsTimeouts() {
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
}

void MainWindow::TogglePause() {
    Paused = !Paused;
    ApplyPause();
}

void MainWindow::ApplyPause() {
    if (!Traffic || !Engine)
        return;
    if (Paused) {
        Engine->Link().Monitoring = 0;
        Traffic->ShowReceiving = 0;
    } else {
        Engine->Link().Monitoring = 1;
        Traffic->ShowReceiving = Settings.ShowReceiving == 1 ? 1 : 0;
        Traffic->WakePump(); // armed triggers step again
    }
    pauseButton->setChecked(Paused);
    pauseAction->setCheckable(true);
    pauseAction->setChecked(Paused);
}

void MainWindow::SwitchDtr() {
    FlipSetting(Settings.DTREnabled);
}
void MainWindow::SwitchRts() {
    FlipSetting(Settings.RTSEnabled);
}

// The send window's send command: the caret line of the send editor, or its selection.
void MainWindow::SendCursorLine() {
    if (Traffic)
        Traffic->SendCursorLine();
}

void MainWindow::ResetCounters() {
    if (Traffic)
        Engine->ResetCounters();
}
