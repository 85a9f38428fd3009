// The commands that show the program's other windows (settings dialogs and tools), the edit
// commands of the Edit menu and the placing of the main window. A new dialog gets its show
// routine here.

#include "mainwindow/MainWindow.h"

#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/PortAndColourDialog.h"
#include "settings/FilterDialog.h"
#include "settings/AutoSaveDialog.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/FindDialog.h"
#include "tools/ConverterWindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

void TMainForm::ShowModeless(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// --- the send settings dialog ---

void TMainForm::ShowTimeoutsSettings() {
    Forms.SetForm->Open(Forms.SetForm->Panel2, "Timeouts", TSetForm::Placement::AtPointer);
}

// The send window's two buttons show settings and switch nothing: a click puts the button back
// to what the settings say and opens the panel where they are changed.
void TMainForm::ShowPeriodicSendSettings() {
    Forms.SendForm->ToolButton2->setChecked(Settings.PeriodicEnabled);
    Forms.SetForm->Open(Forms.SetForm->Panel1, PeriodicCaption, TSetForm::Placement::AtPointer);
}

void TMainForm::ShowTriggerSendSettings() {
    Forms.SendForm->ToolButton3->setChecked(Settings.TimingTriggerEnabled ||
                                            Settings.ReceiveTriggerEnabled);
    Forms.SetForm->Open(Forms.SetForm->Panel3, TriggerCaption, TSetForm::Placement::AtPointer);
}

// The hidden Tools items open the same panels by the main window.
void TMainForm::ShowLoopToSendPanel() {
    Forms.SetForm->Open(Forms.SetForm->Panel1, PeriodicCaption, TSetForm::Placement::ByOwner);
}

void TMainForm::ShowTriggerSendPanel() {
    Forms.SetForm->Open(Forms.SetForm->Panel3, TriggerCaption, TSetForm::Placement::ByOwner);
}

// --- the other settings dialogs ---

void TMainForm::ShowFilterSettings() {
    ShowModeless(Forms.FilterForm);
    ApplyViewState();
}

void TMainForm::ShowAutoSaveSettings() {
    ShowTimeSaveForm(0, "Auto Save");
}

void TMainForm::ShowAutoClearSettings() {
    ShowTimeSaveForm(1, "Auto Clear");
}

// Hidden first, so an open dialog is filled again for the page asked for.
void TMainForm::ShowTimeSaveForm(int page, const QString& caption) {
    TTimeSaveForm* dialog = Forms.TimeSaveForm;
    dialog->hide();
    dialog->Tag = page;
    dialog->setWindowTitle(caption);
    ShowModeless(dialog);
}

void TMainForm::ShowFlowControlSettings() {
    ShowBColorSetFormPanel(Forms.BColorSetForm->Panel8, "FlowControl");
    ShowModeless(Forms.BColorSetForm);
}

void TMainForm::ShowColourSettings() {
    ShowBColorSetFormPanel(Forms.BColorSetForm->Panel6, "Color Setting");
    ShowModeless(Forms.BColorSetForm);
}

void TMainForm::ShowCustomBaudRateSettings() {
    ShowBColorSetFormPanel(Forms.BColorSetForm->Panel7, "CustomBaudRate Setting");
    Forms.BColorSetForm->show();
    Forms.BColorSetForm->raise();
}

// Hidden first, so an open dialog is filled and placed again for the panel asked for.
void TMainForm::ShowBColorSetFormPanel(QFrame* panel, const QString& caption) {
    TBColorSetForm* dialog = Forms.BColorSetForm;
    dialog->hide();
    dialog->setWindowTitle(caption);
    for (QFrame* each : {dialog->Panel6, dialog->Panel7, dialog->Panel8})
        each->setVisible(each == panel);
}

// --- tools ---

void TMainForm::ShowFindDialog() {
    ShowModeless(Forms.FindDialog);
}
void TMainForm::FindNextOccurrence() {
    Forms.FindDialog->Search();
}
void TMainForm::ShowHexDecConverter() {
    ShowModeless(Forms.HexDecForm);
}
void TMainForm::ShowAsciiTable() {
    ShowModeless(Forms.AscForm);
}
void TMainForm::ShowAbout() {
    ShowModeless(Forms.aboutForm);
}

// --- Edit ---

// The edit commands act on whichever control has the keyboard focus, by handing it the same
// key chord the user would type: Ctrl down, letter down, letter up, Ctrl up.
void TMainForm::SendKeyChord(Qt::Key letter) {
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
void TMainForm::PlaceOnScreen(ScreenPart part) {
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

void TMainForm::FollowAlwaysOnTopMark() {
    setWindowFlag(Qt::WindowStaysOnTopHint, N59->isChecked());
    show(); // changing a window flag hides the window
}
