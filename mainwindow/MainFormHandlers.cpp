// Every handler of the main window: each calls the one method that does its command, so a
// control and its menu twin run the same code and no handler calls another.

#include "mainwindow/MainForm.h"

#include "sending/SendForm.h"
#include "tools/FindForm.h"

#include <QAction>

// --- the window ---

void TMainForm::FormCreate() {
    LoadSettingsAtCreation();
}
// The answer is the same in every state, so neither an open port nor an opening under way holds
// the window back.
bool TMainForm::FormCloseQuery() {
    return true;
}
void TMainForm::FormClose() {
    StoreSettingsAtClose();
}

// --- main toolbar ---

void TMainForm::ToolButton25Click() {
    LogFiles.Open(RichShow);
}
void TMainForm::ToolButton18Click() {
    LogFiles.Save(RichShow);
}
// One command for three states: TogglePort closes an open port, gives up an opening that is under
// way, and otherwise starts a new one with the chosen line settings.
void TMainForm::ToolButton1Click() {
    TogglePort();
}
// Pausing leaves the port open. TogglePause flips Paused, then ApplyPause stops monitoring and
// showing and sets the marks of ToolButton2 and N37 together.
void TMainForm::ToolButton2Click() {
    TogglePause();
}
// SetPortElements enables this button and the RTS one while an opening is shown as well as once
// the port is open. The click itself only flips the stored setting.
void TMainForm::ToolButton28Click() {
    SwitchDtr();
}
void TMainForm::ToolButton29Click() {
    SwitchRts();
}
void TMainForm::ToolButton10Click() {
    SwitchSendWindow();
}
void TMainForm::ToolButton11Click() {
    SwitchFindWindow();
}
void TMainForm::ToolButton16Click() {
    ShowHexDecConverter();
}
void TMainForm::TIColorButton1Click() {
    ColourSelection();
}
void TMainForm::SpeedButton1Click() {
    ChooseTextColour();
}
// Runs for each change of the list, but the dialog comes up only when the chosen entry is the
// custom rate; the standard rates pass without effect.
void TMainForm::CBoxBaudRateChange() {
    ShowCustomBaudRateWhenChosen();
}
// The list is read afresh at each drop-down, so a device plugged in since the last one is offered.
// The refill keeps the chosen port if it is still there.
void TMainForm::CBoxPortDropDown() {
    FillPortList();
}

// --- receive toolbar ---

void TMainForm::ToolButton15Click() {
    SwitchShowSending();
}
void TMainForm::ToolButton22Click() {
    SwitchWordWrap();
}
void TMainForm::ToolButton17Click() {
    ShowFilterSettings();
}
void TMainForm::ReadOutTimeClick() {
    ShowTimeoutsSettings();
}
void TMainForm::ToolButton12Click() {
    ShowAutoClearSettings();
}
void TMainForm::ToolButton26Click() {
    SwitchAsciiReceive();
}
void TMainForm::ToolButton21Click() {
    ClearReceiveView();
}

// --- File ---

void TMainForm::N6Click() {
    LogFiles.Open(RichShow);
}
void TMainForm::N7Click() {
    LogFiles.Save(RichShow);
}
// Works on the send window's editor where N6 takes the receive view. Forms.SendForm is used
// without a test, so that window has to exist before this command or N11 can run.
void TMainForm::N10Click() {
    LogFiles.Open(Forms.SendForm->RichSend);
}
void TMainForm::N11Click() {
    LogFiles.Save(Forms.SendForm->RichSend);
}
// QWidget::close() sends a close event first, so this leaves the same way as the window's own
// close button.
void TMainForm::MenuExitClick() {
    close();
}

// --- Edit ---

void TMainForm::F1Click() {
    ShowFindDialog();
}

// --- View ---

void TMainForm::N29Click() {
    ToggleShowTime();
}
void TMainForm::ShowRxTx2Click() {
    ToggleShowRxTx();
}
void TMainForm::N49Click() {
    SwitchWordWrap();
}
void TMainForm::N30Click() {
    SwitchShowSending();
}
void TMainForm::N38Click() {
    ShowFilterSettings();
}
void TMainForm::N8Click() {
    SwitchSendWindow();
}
void TMainForm::N12Click() {
    SwitchFindWindow();
}
void TMainForm::N51Click() {
    ShowColourSettings();
}

// --- Tools ---

void TMainForm::N33Click() {
    TogglePort();
}
void TMainForm::N37Click() {
    TogglePause();
}
// Takes the caret line of the send editor, or its selection, and does nothing while DataRT is
// null.
void TMainForm::N36Click() {
    SendCursorLine();
}
void TMainForm::N40Click() {
    SwitchAsciiReceive();
}
void TMainForm::N41Click() {
    SwitchAsciiSend();
}
void TMainForm::N44Click() {
    ShowLoopToSendPanel();
}
void TMainForm::N45Click() {
    ShowTriggerSendPanel();
}
void TMainForm::N39Click() {
    ShowAutoSaveSettings();
}
void TMainForm::N43Click() {
    ShowHexDecConverter();
}
void TMainForm::ASCII1Click() {
    ShowAsciiTable();
}
void TMainForm::MenuItem3Click() {
    ShowFlowControlSettings();
}

// --- Window ---

void TMainForm::N48Click() {
    PlaceOnScreen(ScreenPart::Centre);
}
void TMainForm::N50Click() {
    PlaceOnScreen(ScreenPart::TopHalf);
}
void TMainForm::N55Click() {
    PlaceOnScreen(ScreenPart::BottomHalf);
}
void TMainForm::N53Click() {
    PlaceOnScreen(ScreenPart::LeftHalf);
}
void TMainForm::N54Click() {
    PlaceOnScreen(ScreenPart::RightHalf);
}
void TMainForm::N59Click() {
    // The action has already flipped its own check mark.
    SetAlwaysOnTop(N59->isChecked());
}

// --- Help ---

void TMainForm::N56Click() {
    ShowAbout();
}

// --- the popup menus ---

void TMainForm::showtime1Click() {
    ToggleShowTime();
}
void TMainForm::showRxTx1Click() {
    ToggleShowRxTx();
}
// This mark has no setting of its own: connectMenus derives it from ShowTime and ShowRxTx, so the
// two commands above change it too.
void TMainForm::MenuItem2Click() {
    ShowTerminalStyle();
}

// --- status bar ---

void TMainForm::Timer1Timer() {
    RefreshStatus();
}
void TMainForm::StatusBarMY1DblClick() {
    ResetCounters();
}

// Printing, Find Next, the driver report, the web links and the conversions of a selection come
// with their features; until then these commands do nothing.
void TMainForm::N14Click() {}
// connectMenus takes the address of each of these empty handlers, so the bodies must stay for the
// program to link.
void TMainForm::N15Click() {}
void TMainForm::N25Click() {}
void TMainForm::MenuItem4Click() {}
void TMainForm::N57Click() {}
void TMainForm::N46Click() {}
void TMainForm::N52Click() {}
void TMainForm::N65Click() {}
void TMainForm::N42Click() {}
void TMainForm::MenuItem5Click() {}
void TMainForm::MenuItem6Click() {}
