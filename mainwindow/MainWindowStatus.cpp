// The status refresh, ten times a second: the engine's figures on the status bar, the caret
// figures of the view the user works in, the marks of periodic and triggered sending once they
// stopped by themselves, a port list that lost its choice, a vanished device, and the line limit
// of the receive view and the search output.

#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "serial/TrafficEngine.h"
#include "serial/Session.h"
#include "tools/DockTitlePanel.h"
#include "tools/SearchOutputWindow.h"

#include <QAction>
#include <QDockWidget>
#include <QToolButton>

void TMainForm::RefreshStatus() {
    RepaintAfterActivation();
    SelectFirstPortWhenNoneSelected();
    if (DataRT) {
        ReportDeviceLost();
        StatusBarMY1->ShowEngine(Engine->Status());
        ShowCaretFigures();
        MarkEndedSending();
        ReportAutoSave();
    }
    LimitViewLines();
}

// On the two ticks after the window came back to the front the receive view is repainted.
void TMainForm::RepaintAfterActivation() {
    if (isActiveWindow()) {
        if (FocusRepaintTicks > 0) {
            --FocusRepaintTicks;
            RichShow->viewport()->update();
        }
    } else {
        FocusRepaintTicks = 2;
    }
}

void TMainForm::SelectFirstPortWhenNoneSelected() {
    if (CBoxPort->currentIndex() >= 0)
        return;
    FillPortList();
    if (CBoxPort->count() > 0)
        CBoxPort->setCurrentIndex(0);
}

// The send editor's figures go into the send window's caption, the others into panel 3.
void TMainForm::ShowCaretFigures() {
    if (DataRT->ActiveEdit != Forms.SendForm->RichSend) {
        StatusBarMY1->ShowCaret(DataRT->ActiveIsHex, DataRT->CaretLine, DataRT->CaretColumn,
                                DataRT->SelectionCount);
        return;
    }
    const QString caption = QString("Send [%1: Ln:%2 Col:%3 Sel:%4]")
                                .arg(DataRT->ActiveIsHex ? "Hex" : "Asc")
                                .arg(DataRT->CaretLine)
                                .arg(DataRT->CaretColumn)
                                .arg(DataRT->SelectionCount);
    Forms.SendForm->setWindowTitle(caption);
    Forms.SendForm->Panel1->SetCaption(caption);
    Docks->SendDock->setWindowTitle(caption);
}

// The marks only ever go off here: the send engine stops periodic and triggered sending by
// itself, and this tick notices.
void TMainForm::MarkEndedSending() {
    if (!DataRT->PeriodicTimer->Enabled()) {
        Settings.PeriodicEnabled = 0;
        Forms.SendForm->ToolButton2->setChecked(false);
        N44->setChecked(false);
    }
    if (!DataRT->TriggersArmed) {
        Settings.TimingTriggerEnabled = 0;
        Settings.ReceiveTriggerEnabled = 0;
        Forms.SendForm->ToolButton3->setChecked(false);
        N45->setChecked(false);
    }
}

void TMainForm::LimitViewLines() {
    for (platform::TrafficView* view : {RichShow, Forms.FindForm->RichFind}) {
        if (serial::ContentLineCount(*view) > ViewLineLimit)
            serial::KeepLastLines(*view, ViewLinesKept);
    }
}
