// The display switches and view commands: every switch flips a field of the settings record and
// then runs ApplyViewState, which brings check marks, pressed buttons, window visibility and the
// send engine's copies in line with the record.

#include "mainwindow/ColourButton.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "platform/qt/ColorDialog.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "serial/Session.h"
#include "serial/TrafficEngine.h"
#include "tools/SearchOutputWindow.h"

#include <QAction>
#include <QToolButton>

#include <exception>

namespace {

// A check-style button shows the state as checked, a plain one as held down.
void SetDown(QToolButton* button, bool down) {
    if (button->isCheckable())
        button->setChecked(down);
    else
        button->setDown(down);
}

void SetMark(QAction* item, bool on) {
    item->setCheckable(true);
    item->setChecked(on);
}

} // namespace

void MainWindow::ApplyViewState() {
    ShowSwitches(Settings);
    // Window visibility: a hidden window keeps its dock side and size and comes back there.
    Docks->ShowWindows(Settings.SendWindowVisible, Settings.FindWindowVisible);
    try {
        if (Traffic)
            ApplySwitchesToEngine(Settings);
        RichShow->setFocus();
    } catch (const std::exception&) {
        // A device that refuses the line settings ends the routine without a message.
    }
}

// Check marks and pressed buttons; the armed triggers reach the send engine here too.
void MainWindow::ShowSwitches(const SettingsRecord& s) {
    SetDown(ToolButton28, s.DTREnabled);
    SetDown(ToolButton29, s.RTSEnabled);

    SetMark(showtime1, s.ShowTime);
    SetMark(showRxTx1, s.ShowRxTx);
    SetMark(MenuItem2, !(s.ShowTime || s.ShowRxTx));
    SetMark(ShowRxTx2, s.ShowRxTx);

    SetDown(ToolButton15, s.ShowSending);
    SetDown(ToolButton5, s.ShowReceiving);
    SetDown(ToolButton22, s.WordWrap);
    SetDown(ToolButton26, s.AsciiReceive);
    SetDown(ToolButton17, s.FilterEnabled);
    SetDown(ToolButton12, false);

    SetDown(Windows.sendWindow->periodicSendButton, s.PeriodicEnabled);
    SetDown(Windows.sendWindow->asciiSendButton, s.AsciiSend);

    SetMark(N29, s.ShowTime);
    SetMark(N30, s.ShowSending);
    SetMark(N49, s.WordWrap);
    SetMark(N38, s.FilterEnabled);

    SetDown(ToolButton10, s.SendWindowVisible);
    SetDown(ToolButton11, s.FindWindowVisible);
    SetMark(N8, s.SendWindowVisible);
    SetMark(N12, s.FindWindowVisible);

    SetMark(N40, s.AsciiReceive);
    SetMark(N41, s.AsciiSend);
    SetMark(N44, s.PeriodicEnabled);

    if (Traffic) {
        const bool armed = s.TimingTriggerEnabled || s.ReceiveTriggerEnabled;
        Traffic->TriggersArmed = armed;
        Traffic->WakePump(); // armed triggers count time on the pump's ticks
        SetDown(Windows.sendWindow->triggerSendButton, armed);
        SetMark(N45, armed);
    }
}

// The modem lines, the display switches and the periodic sending as the engine uses them. A
// device that refuses the modem lines raises, and the rest is left as it was.
void MainWindow::ApplySwitchesToEngine(const SettingsRecord& s) {
    serial::Connection& comm = Engine->Link();
    comm.Port.SetDtrControl(s.DTREnabled ? platform::DtrMode::Enable : platform::DtrMode::Disable);
    comm.Port.SetRtsControl(s.RTSEnabled ? platform::RtsMode::Enable : platform::RtsMode::Disable);
    Traffic->ShowTime = s.ShowTime;
    Traffic->ShowRxTx = s.ShowRxTx;
    Traffic->ShowSending = s.ShowSending;
    Traffic->ShowReceiving = Paused ? 0 : s.ShowReceiving;
    comm.HexReceive = s.AsciiReceive == 1 ? 0 : 1;
    if (s.PeriodicEnabled) {
        Traffic->PeriodicTimer->SetInterval(uint32_t(s.PeriodicInterval));
        Traffic->PeriodicTimer->SetEnabled(true);
    } else {
        Traffic->PeriodicTimer->SetEnabled(false);
    }
    Traffic->ApplyPeriodicSettings();
    Traffic->ApplyTriggerSettings();
    Traffic->WakePump();
    comm.HexSend = s.AsciiSend == 1 ? 0 : 1;
}

void MainWindow::ShowFilterMark() {
    SetDown(ToolButton17, Settings.FilterEnabled);
}

void MainWindow::ApplyWordWrap(platform::IRichEdit* editor, bool wrap) {
    Settings.WordWrap = wrap ? 1 : 0;
    // The view re-wraps in place: text, colours, caret and selection stay as they are.
    editor->SetWordWrap(wrap);
    if (editor == RichShow)
        editor->SetBackgroundColor(Settings.ReceiveWindowColor);
    else if (editor == Windows.searchOutput->RichFind)
        editor->SetBackgroundColor(Settings.SearchWindowColor);
    ApplyViewState();
}

// Plain (terminal) display wraps, tagged display does not; the receive view's real wrap decides.
void MainWindow::SetWrapFor(bool tagsShown) {
    if (!tagsShown && !RichShow->WordWrap()) {
        ApplyWordWrap(RichShow, true);
        ApplyWordWrap(Windows.searchOutput->RichFind, true);
    } else if (tagsShown && RichShow->WordWrap()) {
        ApplyWordWrap(RichShow, false);
        ApplyWordWrap(Windows.searchOutput->RichFind, false);
    }
}

void MainWindow::ToggleShowTime() {
    Settings.ShowTime = Settings.ShowTime ? 0 : 1;
    SetWrapFor(Settings.ShowTime || Settings.ShowRxTx);
    ApplyViewState();
}

void MainWindow::ToggleShowRxTx() {
    Settings.ShowRxTx = Settings.ShowRxTx ? 0 : 1;
    SetWrapFor(Settings.ShowTime || Settings.ShowRxTx);
    ApplyViewState();
}

void MainWindow::FlipSetting(uint8_t& flag) {
    flag = flag ? 0 : 1;
    ApplyViewState();
}

// --- the switch commands ---

// Terminal: neither time stamps nor tags, so received data flows as the device sends it.
void MainWindow::ShowTerminalStyle() {
    Settings.ShowRxTx = 0;
    Settings.ShowTime = 0;
    if (!RichShow->WordWrap()) {
        ApplyWordWrap(RichShow, true);
        ApplyWordWrap(Windows.searchOutput->RichFind, true);
    }
    ApplyViewState();
}

void MainWindow::SwitchShowSending() {
    FlipSetting(Settings.ShowSending);
}
void MainWindow::SwitchWordWrap() {
    ApplyWordWrap(RichShow, !Settings.WordWrap);
}
void MainWindow::SwitchAsciiReceive() {
    FlipSetting(Settings.AsciiReceive);
}
void MainWindow::SwitchAsciiSend() {
    FlipSetting(Settings.AsciiSend);
}
void MainWindow::SwitchSendWindow() {
    FlipSetting(Settings.SendWindowVisible);
}
void MainWindow::SwitchFindWindow() {
    FlipSetting(Settings.FindWindowVisible);
}
void MainWindow::HideSendWindow() {
    Settings.SendWindowVisible = 0;
    ApplyViewState();
}
void MainWindow::HideFindWindow() {
    Settings.FindWindowVisible = 0;
    ApplyViewState();
}

void MainWindow::ClearReceiveView() {
    if (Traffic)
        RichShow->Clear();
}

// --- log files ---

void MainWindow::OpenReceiveLog() {
    Logs.Open(RichShow);
}
void MainWindow::SaveReceiveLog() {
    Logs.Save(RichShow);
}
void MainWindow::OpenSendLog() {
    Logs.Open(Windows.sendWindow->sendEditor);
}
void MainWindow::SaveSendLog() {
    Logs.Save(Windows.sendWindow->sendEditor);
}

// --- text colour ---

std::optional<QColor> MainWindow::ChooseColor() {
    if (ColorChooser)
        return ColorChooser();
    return platform::RunColorDialog(Qt::black, this);
}

// The arrow beside the colour button: a colour chosen there goes onto the button and at once
// onto the selected text.
void MainWindow::ChooseTextColour() {
    if (std::optional<QColor> chosen = ChooseColor()) {
        TIColorButton1->SetButtonColor(*chosen);
        ColourSelection();
    }
}

// The colour button: its colour goes onto the selection of the view the user works in.
void MainWindow::ColourSelection() {
    if (!Traffic)
        return;
    platform::IRichEdit* editor = Traffic->ActiveEdit;
    editor->SetSelectionColor(platform::RichEdit::ToColorRef(TIColorButton1->ButtonColor()));
    if (editor->HasSelection())
        editor->SetCaretPosition(editor->SelectionStart());
}
