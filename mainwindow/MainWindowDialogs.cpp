// The commands that show the program's other windows (settings dialogs and tools), the edit
// commands of the Edit menu and the placing of the main window. A new dialog gets its show
// routine here.

#include "mainwindow/MainWindow.h"

#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/AutoSaveDialog.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/ConverterWindow.h"
#include "tools/FindDialog.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

void MainWindow::ShowModeless(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// --- the send settings dialog ---

void MainWindow::ShowTimeoutsSettings() {
    Windows.timingDialog->Open(Windows.timingDialog->timeoutsPanel, "Timeouts",
                               TimingDialog::Placement::AtPointer);
}

// The send window's two buttons show settings and switch nothing: a click puts the button back
// to what the settings say and opens the panel where they are changed.
void MainWindow::ShowPeriodicSendSettings() {
    Windows.sendWindow->periodicSendButton->setChecked(Settings.PeriodicEnabled);
    Windows.timingDialog->Open(Windows.timingDialog->periodicPanel, PeriodicCaption,
                               TimingDialog::Placement::AtPointer);
}

void MainWindow::ShowTriggerSendSettings() {
    Windows.sendWindow->triggerSendButton->setChecked(Settings.TimingTriggerEnabled ||
                                                      Settings.ReceiveTriggerEnabled);
    Windows.timingDialog->Open(Windows.timingDialog->triggerPanel, TriggerCaption,
                               TimingDialog::Placement::AtPointer);
}

// The hidden Tools items open the same panels by the main window.
void MainWindow::ShowLoopToSendPanel() {
    Windows.timingDialog->Open(Windows.timingDialog->periodicPanel, PeriodicCaption,
                               TimingDialog::Placement::ByOwner);
}

void MainWindow::ShowTriggerSendPanel() {
    Windows.timingDialog->Open(Windows.timingDialog->triggerPanel, TriggerCaption,
                               TimingDialog::Placement::ByOwner);
}

// --- the other settings dialogs ---

void MainWindow::ShowFilterSettings() {
    ShowModeless(Windows.filterDialog);
    ApplyViewState();
}

void MainWindow::ShowAutoSaveSettings() {
    ShowAutoSavePage(0, "Auto Save");
}

void MainWindow::ShowAutoClearSettings() {
    ShowAutoSavePage(1, "Auto Clear");
}

// Hidden first, so an open dialog is filled again for the page asked for.
void MainWindow::ShowAutoSavePage(int page, const QString& caption) {
    AutoSaveDialog* dialog = Windows.autoSaveDialog;
    dialog->hide();
    dialog->PanelToShow = page;
    dialog->setWindowTitle(caption);
    ShowModeless(dialog);
}

void MainWindow::ShowFlowControlSettings() {
    ShowPortAndColourPanel(Windows.portAndColourDialog->flowControlPanel, "FlowControl");
    ShowModeless(Windows.portAndColourDialog);
}

void MainWindow::ShowColourSettings() {
    ShowPortAndColourPanel(Windows.portAndColourDialog->colourPanel, "Color Setting");
    ShowModeless(Windows.portAndColourDialog);
}

void MainWindow::ShowCustomBaudRateSettings() {
    ShowPortAndColourPanel(Windows.portAndColourDialog->customBaudRatePanel,
                           "CustomBaudRate Setting");
    Windows.portAndColourDialog->show();
    Windows.portAndColourDialog->raise();
}

// Hidden first, so an open dialog is filled and placed again for the panel asked for.
void MainWindow::ShowPortAndColourPanel(QFrame* panel, const QString& caption) {
    PortAndColourDialog* dialog = Windows.portAndColourDialog;
    dialog->hide();
    dialog->setWindowTitle(caption);
    for (QFrame* each :
         {dialog->colourPanel, dialog->customBaudRatePanel, dialog->flowControlPanel})
        each->setVisible(each == panel);
}

// --- tools ---

void MainWindow::ShowFindDialog() {
    ShowModeless(Windows.findDialog);
}
void MainWindow::FindNextOccurrence() {
    Windows.findDialog->Search();
}
void MainWindow::ShowHexDecConverter() {
    ShowModeless(Windows.converter);
}
void MainWindow::ShowAsciiTable() {
    ShowModeless(Windows.asciiTable);
}
void MainWindow::ShowAbout() {
    ShowModeless(Windows.aboutWindow);
}

// --- Edit ---

// The edit commands act on whichever control has the keyboard focus, by handing it the same
// key chord the user would type: Ctrl down, letter down, letter up, Ctrl up.
void MainWindow::SendKeyChord(Qt::Key letter) {
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        return;
    const QString control(QChar(char16_t(letter - Qt::Key_A + 1)));
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    QKeyEvent letterDown(QEvent::KeyPress, letter, Qt::ControlModifier, control);
    QKeyEvent letterUp(QEvent::KeyRelease, letter, Qt::ControlModifier, control);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    for (QKeyEvent* event : {&ctrlDown, &letterDown, &letterUp, &ctrlUp}) {
        if (!target)
            return;
        QCoreApplication::sendEvent(target, event);
    }
}

// --- Window ---

// The client size and position of the Window menu's commands: a fixed box in the middle, or a
// half of the primary screen.
void MainWindow::PlaceOnScreen(ScreenPart part) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int w = screen.width(), h = screen.height();
    QRect place;
    switch (part) {
    case ScreenPart::Centre:
        place = {250, 100, 600, 400};
        break;
    case ScreenPart::TopHalf:
        place = {0, 0, w, h / 2};
        break;
    case ScreenPart::BottomHalf:
        place = {0, h / 2, w, h / 2};
        break;
    case ScreenPart::LeftHalf:
        place = {0, 0, w / 2, h};
        break;
    case ScreenPart::RightHalf:
        place = {w / 2, 0, w / 2, h};
        break;
    }
    setWindowState(Qt::WindowNoState);
    resize(place.size());
    move(place.topLeft());
}

void MainWindow::FollowAlwaysOnTopMark() {
    setWindowFlag(Qt::WindowStaysOnTopHint, alwaysOnTopAction->isChecked());
    show(); // changing a window flag hides the window
}
