// The display switches and view commands: every switch flips a field of the settings record and
// then runs ApplyViewState, which brings check marks, pressed buttons, window visibility and the
// send engine's copies in line with the record.

#include "engine/Session.h"
#include "mainwindow/ColourButton.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/ColorDialog.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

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
        receiveView->setFocus();
    } catch (const std::exception&) {
        // A device that refuses the line settings ends the routine without a message.
    }
}

// Check marks and pressed buttons; the armed triggers reach the send engine here too.
void MainWindow::ShowSwitches(const SettingsRecord& s) {
    SetDown(dtrButton, s.DTREnabled);
    SetDown(rtsButton, s.RTSEnabled);

    SetMark(displayShowTimeAction, s.ShowTime);
    SetMark(displayShowRxTxAction, s.ShowRxTx);
    SetMark(displayTerminalAction, !(s.ShowTime || s.ShowRxTx));
    SetMark(showRxTxAction, s.ShowRxTx);

    SetDown(showSendingButton, s.ShowSending);
    SetDown(showReceivingButton, s.ShowReceiving);
    SetDown(wordWrapButton, s.WordWrap);
    SetDown(asciiReceiveButton, s.AsciiReceive);
    SetDown(filterSettingsButton, s.FilterEnabled);
    SetDown(autoClearButton, false);

    SetDown(Windows.sendWindow->periodicSendButton, s.PeriodicEnabled);
    SetDown(Windows.sendWindow->asciiSendButton, s.AsciiSend);

    SetMark(showTimeAction, s.ShowTime);
    SetMark(showSendingAction, s.ShowSending);
    SetMark(wordWrapAction, s.WordWrap);
    SetMark(filterSettingsAction, s.FilterEnabled);

    SetDown(sendWindowButton, s.SendWindowVisible);
    SetDown(searchWindowButton, s.FindWindowVisible);
    SetMark(sendWindowAction, s.SendWindowVisible);
    SetMark(findWindowAction, s.FindWindowVisible);

    SetMark(asciiReceiveAction, s.AsciiReceive);
    SetMark(asciiSendAction, s.AsciiSend);
    SetMark(loopToSendAction, s.PeriodicEnabled);

    if (Traffic) {
        const bool armed = s.TimingTriggerEnabled || s.ReceiveTriggerEnabled;
        Traffic->Triggers().SetArmed(armed);
        Traffic->Pump().WakePump(); // armed triggers count time on the pump's ticks
        SetDown(Windows.sendWindow->triggerSendButton, armed);
        SetMark(triggerSendAction, armed);
    }
}

// The data modes, the modem lines, the display switches and the periodic sending as the engine
// uses them. The record owns the data modes and the engine works in them whatever follows; a
// device that refuses the modem lines raises, and the rest is left as it was.
void MainWindow::ApplySwitchesToEngine(const SettingsRecord& s) {
    Engine->SetHexModes(s.AsciiReceive != 1, s.AsciiSend != 1);
    Engine->SetDtrControl(s.DTREnabled ? port::DtrMode::Enable : port::DtrMode::Disable);
    Engine->SetRtsControl(s.RTSEnabled ? port::RtsMode::Enable : port::RtsMode::Disable);
    Traffic->Periodic().Apply();
    Traffic->Periodic().SetRunning(s.PeriodicEnabled != 0);
    Traffic->Triggers().Apply();
    Traffic->Pump().WakePump();
}

void MainWindow::ShowFilterMark() {
    SetDown(filterSettingsButton, Settings.FilterEnabled);
}

void MainWindow::ApplyWordWrap(text::IRichEdit* editor, bool wrap) {
    Settings.WordWrap = wrap ? 1 : 0;
    // The view re-wraps in place: text, colours, caret and selection stay as they are.
    editor->SetWordWrap(wrap);
    if (editor == receiveView)
        editor->SetBackgroundColor(Settings.ReceiveWindowColor);
    else if (editor == Windows.searchOutput->outputView)
        editor->SetBackgroundColor(Settings.SearchWindowColor);
    ApplyViewState();
}

// Plain (terminal) display wraps, tagged display does not; the receive view's real wrap decides.
void MainWindow::SetWrapFor(bool tagsShown) {
    if (!tagsShown && !receiveView->WordWrap()) {
        ApplyWordWrap(receiveView, true);
        ApplyWordWrap(Windows.searchOutput->outputView, true);
    } else if (tagsShown && receiveView->WordWrap()) {
        ApplyWordWrap(receiveView, false);
        ApplyWordWrap(Windows.searchOutput->outputView, false);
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
    if (!receiveView->WordWrap()) {
        ApplyWordWrap(receiveView, true);
        ApplyWordWrap(Windows.searchOutput->outputView, true);
    }
    ApplyViewState();
}

void MainWindow::SwitchShowSending() {
    FlipSetting(Settings.ShowSending);
}
void MainWindow::SwitchWordWrap() {
    ApplyWordWrap(receiveView, !Settings.WordWrap);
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
        receiveView->Clear();
}

// --- log files ---

void MainWindow::OpenReceiveLog() {
    Logs.Open(receiveView);
}
void MainWindow::SaveReceiveLog() {
    Logs.Save(receiveView);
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
    return views::RunColorDialog(Qt::black, this);
}

// The arrow beside the colour button: a colour chosen there goes onto the button and at once
// onto the selected text.
void MainWindow::ChooseTextColour() {
    if (std::optional<QColor> chosen = ChooseColor()) {
        textColourButton->SetButtonColor(*chosen);
        ColourSelection();
    }
}

// The colour button: its colour goes onto the selection of the view the user works in.
void MainWindow::ColourSelection() {
    if (!Traffic)
        return;
    text::IRichEdit* editor = Traffic->Figures().ActiveEdit();
    editor->SetSelectionColor(views::RichEdit::ToColorRef(textColourButton->ButtonColor()));
    if (editor->HasSelection())
        editor->SetCaretPosition(editor->SelectionStart());
}
