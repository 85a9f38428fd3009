// The commands of the send window, the search output window, the find dialog and the send
// settings dialog: they act on the send engine, the views and the settings, which the main window
// owns.

#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "tools/FindDialog.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

void MainWindow::WireDockedWindows() {
    SendWindow* send = Windows.sendWindow;
    send->OnSendCursorLine = [this] { SendCursorLine(); };
    send->OnAsciiSwitch = [this] { SwitchAsciiSend(); };
    send->OnPeriodicSettings = [this] { ShowPeriodicSendSettings(); };
    send->OnTriggerSettings = [this] { ShowTriggerSendSettings(); };
    send->OnHide = [this] { HideSendWindow(); };
    Windows.searchOutput->OnHide = [this] { HideFindWindow(); };
}

// The find dialog searches the receive view and fills the search output through the traffic
// pump, in the received-data colour.
void MainWindow::WireFindDialog() {
    FindDialog* dialog = Windows.findDialog;
    views::TrafficView* output = Windows.searchOutput->outputView;
    dialog->ReceiveView = receiveView;
    dialog->SearchOutput = output;
    dialog->OnApplyViewState = [this] { ApplyViewState(); };
    dialog->OnAppendFoundLine = [this, output](std::u16string_view prefix,
                                               std::u16string_view text) {
        if (Traffic)
            Traffic->Pump().AppendLine(*output, prefix, Settings.ReceiveFontColor, text);
    };
}

void MainWindow::WireTimingDialog() {
    TimingDialog* dialog = Windows.timingDialog;
    dialog->OnApplyViewState = [this] { ApplyViewState(); };
    dialog->OnRestartPeriodic = [this] { RestartPeriodicSending(); };
    dialog->OnRestartTimingTrigger = [this] { RestartTimingTrigger(); };
    dialog->OnApplyTimeouts = [this](const port::CommTimeouts& t) { ApplyTimeoutsToPort(t); };
}

void MainWindow::RestartPeriodicSending() {
    if (!Traffic)
        return;
    Traffic->Periodic().SetCursor(Settings.PeriodicRangeFrom);
    Engine->ClearQueue();
}

void MainWindow::RestartTimingTrigger() {
    if (Traffic)
        Traffic->Triggers().SetTimingCursor(Settings.TimingRangeFrom);
}

// A closed port refuses the call: the values wait for the next opening, which takes them from
// the settings.
void MainWindow::ApplyTimeoutsToPort(const port::CommTimeouts& timeouts) {
    if (!Engine)
        return;
    Engine->SetTimeouts(timeouts);
}
