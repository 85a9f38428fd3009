#include "mainwindow/ActiveEditTracker.h"

#include "traffic/ActiveEditFigures.h"

#include <QMouseEvent>
#include <QTimer>

ActiveEditTracker::~ActiveEditTracker() {
    for (const Followed& followed : editors_)
        *followed.onMousePressed = nullptr;
}

void ActiveEditTracker::Follow(QAbstractScrollArea* widget, text::IRichEdit* editor,
                               std::function<void()>& onMousePressed) {
    editors_.push_back({widget, editor, &onMousePressed});
    // The view reports a press itself, right after it moved the caret.
    onMousePressed = [this, editor] { figures_.EditorPressed(*editor); };
    widget->viewport()->installEventFilter(this);
    widget->installEventFilter(this);
}

bool ActiveEditTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    for (const auto& [widget, editor, hook] : editors_) {
        // Moving the caret with the keyboard updates the figures as a click would, so the
        // status bar follows the editor the user is typing in.
        if (watched == widget && type == QEvent::KeyRelease) {
            figures_.EditorPressed(*editor);
            figures_.UpdateSelectionInfo();
            break;
        }
        if (watched != widget->viewport())
            continue;
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            break;
        // The view handles the event first, so the selection is up to date.
        const bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
        QTimer::singleShot(0, this, [this, type, ctrl] {
            if (type == QEvent::MouseMove)
                figures_.UpdateSelectionInfo();
            else
                figures_.ValuePopupHook(ctrl);
        });
        break;
    }
    return QObject::eventFilter(watched, event);
}
