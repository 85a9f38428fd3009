#include "mainwindow/MainForm.h"

#include "tools/AboutForm.h"
#include "tools/AscForm.h"
#include "tools/FindDialog.h"
#include "tools/HexDecForm.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

void TMainForm::ShowModeless(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// --- File ---

void TMainForm::MenuExitClick() {
    close();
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

void TMainForm::F1Click() {
    ShowModeless(Forms.FindDialog);
}

// --- Tools ---

void TMainForm::ToolButton16Click() {
    ShowModeless(Forms.HexDecForm);
}
void TMainForm::N43Click() {
    ToolButton16Click();
}
void TMainForm::ASCII1Click() {
    ShowModeless(Forms.AscForm);
}

// --- Window ---

void TMainForm::PlaceWindow(int clientWidth, int clientHeight, int left, int top) {
    setWindowState(Qt::WindowNoState);
    resize(clientWidth, clientHeight);
    move(left, top);
}

void TMainForm::N48Click() {
    PlaceWindow(600, 400, 250, 100);
}

void TMainForm::N50Click() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    PlaceWindow(screen.width(), screen.height() / 2, 0, 0);
}

void TMainForm::N55Click() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    PlaceWindow(screen.width(), screen.height() / 2, 0, screen.height() / 2);
}

void TMainForm::N53Click() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    PlaceWindow(screen.width() / 2, screen.height(), 0, 0);
}

void TMainForm::N54Click() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    PlaceWindow(screen.width() / 2, screen.height(), screen.width() / 2, 0);
}

void TMainForm::N59Click() {
    // The action has already flipped its own check mark.
    setWindowFlag(Qt::WindowStaysOnTopHint, N59->isChecked());
    show(); // changing a window flag hides the window
}

// --- Help ---

void TMainForm::N56Click() {
    ShowModeless(Forms.aboutForm);
}

// Printing, Find Next, the driver report, the web links and the hex conversions of a selection
// come with their features; until then these commands do nothing.
void TMainForm::N14Click() {}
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
