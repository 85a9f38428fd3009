// The status refresh, ten times a second while anything changes (once a second while nothing
// does, see MainStatusBar): the engine's figures on the status bar, the caret figures of the view
// the user works in, the marks of periodic and triggered sending once they stopped by themselves,
// a port list that lost its choice, a vanished device, and the line limit of the receive view and
// the search output.

#include "engine/Session.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "traffic/ViewLines.h"
#include "views/DockTitlePanel.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QDockWidget>
#include <QToolButton>

bool MainWindow::RefreshStatus() {
    const QString shownBefore = mainStatusBar->Shown();
    const QString sendCaptionBefore = Windows.sendWindow->windowTitle();
    RepaintAfterActivation();
    SelectFirstPortWhenNoneSelected();
    if (Traffic) {
        ShowPassThroughNotices();
        ReportDeviceLost();
        ReportListenerDeviceLost();
        mainStatusBar->ShowEngine(Engine->Status());
        ShowCaretFigures();
        MarkEndedSending();
        ReportAutoSave();
    }
    LimitViewLines();
    // What the next ticks are there for: the two repaints after activation, a port list that
    // waits for a port, an opening under way, and the marks of sending that may end by itself.
    const bool moreToDo =
        (FocusRepaintTicks > 0 && isActiveWindow()) || portList->currentIndex() < 0 ||
        (Engine && Engine->Opening()) ||
        (Traffic && (Traffic->Periodic().Running() || Traffic->Triggers().Armed()));
    return moreToDo || mainStatusBar->Shown() != shownBefore ||
           Windows.sendWindow->windowTitle() != sendCaptionBefore;
}

// On the two ticks after the window came back to the front the receive view is repainted.
void MainWindow::RepaintAfterActivation() {
    if (isActiveWindow()) {
        if (FocusRepaintTicks > 0) {
            --FocusRepaintTicks;
            receiveView->viewport()->update();
        }
    } else {
        FocusRepaintTicks = 2;
    }
}

void MainWindow::SelectFirstPortWhenNoneSelected() {
    if (portList->currentIndex() >= 0)
        return;
    FillPortList();
    if (portList->count() > 0)
        portList->setCurrentIndex(0);
}

// The send editor's figures go into the send window's caption, the others into panel 3.
void MainWindow::ShowCaretFigures() {
    if (Traffic->Figures().ActiveEdit() != Windows.sendWindow->sendEditor) {
        mainStatusBar->ShowCaret(Traffic->Figures().ActiveIsHex(), Traffic->Figures().CaretLine(),
                                 Traffic->Figures().CaretColumn(),
                                 Traffic->Figures().SelectionCount());
        return;
    }
    const QString caption = QString("Send [%1: Ln:%2 Col:%3 Sel:%4]")
                                .arg(Traffic->Figures().ActiveIsHex() ? "Hex" : "Asc")
                                .arg(Traffic->Figures().CaretLine())
                                .arg(Traffic->Figures().CaretColumn())
                                .arg(Traffic->Figures().SelectionCount());
    Windows.sendWindow->setWindowTitle(caption);
    Windows.sendWindow->sendTitlePanel->SetCaption(caption);
    Docks->SendDock->setWindowTitle(caption);
}

// The marks only ever go off here: the send engine stops periodic and triggered sending by
// itself, and this tick notices.
void MainWindow::MarkEndedSending() {
    if (!Traffic->Periodic().Running()) {
        Settings.PeriodicEnabled = 0;
        Windows.sendWindow->periodicSendButton->setChecked(false);
        loopToSendAction->setChecked(false);
    }
    if (!Traffic->Triggers().Armed()) {
        Settings.TimingTriggerEnabled = 0;
        Settings.ReceiveTriggerEnabled = 0;
        Windows.sendWindow->triggerSendButton->setChecked(false);
        triggerSendAction->setChecked(false);
    }
}

// The hard bound on every traffic view, whatever the user's auto clear says (that one is the
// pump's, traffic/AutoClear.h).
void MainWindow::LimitViewLines() {
    for (views::TrafficView* view : {receiveView, Windows.searchOutput->outputView}) {
        traffic::HoldToViewLineLimit(*view);
    }
}
