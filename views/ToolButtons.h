#pragma once
// Adds the buttons of the program's toolbars in one way: a named, icon-only button whose hint
// is also its accessible name, so screen readers and tests reach it. GUI thread only.

#include "views/Handlers.h"
#include "views/ImageList.h"

#include <QObject>

#include <functional>

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

enum class ButtonKind { Push, Check };

QToolButton* AddToolButton(QToolBar* bar, const char* objectName, const QString& hint, Img image,
                           ButtonKind kind = ButtonKind::Push);

// A separator; named only where a window refers to it.
QAction* AddSeparator(QToolBar* bar, const char* objectName = nullptr);

// Shows or hides a control of a toolbar (a toolbar decides the visibility of its controls
// through their actions, not through the controls themselves).
void SetToolBarWidgetVisible(QToolBar* bar, QWidget* control, bool visible);

// Runs `command` whenever a check-style control (a check button or a checkable menu item) changes
// its state, however it changes: a click, a key, an accessibility "toggle" action or a program
// setting it. `shows` is the setting the control shows: a change that only brings the control in
// line with it (what ApplyViewState does) runs nothing, and after the command the control shows
// the setting again (a command that only opens a dialog leaves the setting as it was). The
// command is a handler of `receiver`: what it throws goes to the default error report.
template <typename Control, typename Receiver>
void ConnectCheck(Control* control, Receiver* receiver, std::function<bool()> shows,
                  std::function<void()> command) {
    QObject::connect(
        control, &Control::toggled, receiver,
        [control, receiver, shows = std::move(shows), command = std::move(command)](bool on) {
            if (on == shows())
                return;
            base::RunHandler(command, views::handlers::OwnerOf(receiver));
            if (control->isChecked() != shows())
                control->setChecked(shows());
        });
}
