#pragma once
// The keys both text views answer alike before their own: Ctrl+Tab and Ctrl+Shift+Tab leave the
// view (its tabs are text), and undo and redo, the latter on Ctrl+Y as well as the desktop's own
// redo keys (Ctrl+Shift+Z on most Linux desktops).
//
// Threads: GUI thread only.

#include <QKeyEvent>

namespace views {

enum class EditKey { None, FocusNext, FocusPrevious, Undo, Redo };

inline EditKey EditKeyOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool tab = event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab;
    if (tab && modifiers.testFlag(Qt::ControlModifier)) {
        const bool back = event.key() == Qt::Key_Backtab || modifiers.testFlag(Qt::ShiftModifier);
        return back ? EditKey::FocusPrevious : EditKey::FocusNext;
    }
    if (event.matches(QKeySequence::Undo))
        return EditKey::Undo;
    const bool ctrlY = event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier;
    if (event.matches(QKeySequence::Redo) || ctrlY)
        return EditKey::Redo;
    return EditKey::None;
}

} // namespace views
