#include "mainwindow/ActiveEditTracker.h"

#include "platform/qt/RichEdit.h"
#include "serial/SendClass.h"

#include <QMouseEvent>
#include <QTimer>

TActiveEditTracker::~TActiveEditTracker() {
    for (platform::RichEdit* editor : editors_)
        editor->OnMousePressed = nullptr;
}

void TActiveEditTracker::Follow(platform::RichEdit* editor) {
    editors_.push_back(editor);
    // The view reports a press itself, right after it moved the caret.
    editor->OnMousePressed = [this, editor] { engine_.EditorPressed(*editor); };
    editor->viewport()->installEventFilter(this);
    editor->installEventFilter(this);
}

bool TActiveEditTracker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    for (platform::RichEdit* editor : editors_) {
        // Moving the caret with the keyboard updates the figures as a click would, so the
        // status bar follows the editor the user is typing in.
        if (watched == editor && type == QEvent::KeyRelease) {
            engine_.EditorPressed(*editor);
            engine_.UpdateSelectionInfo();
            break;
        }
        if (watched != editor->viewport())
            continue;
        if (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
            break;
        // The view handles the event first, so the selection is up to date.
        const bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
        QTimer::singleShot(0, this, [this, type, ctrl] {
            if (type == QEvent::MouseMove)
                engine_.UpdateSelectionInfo();
            else
                engine_.ValuePopupHook(ctrl);
        });
        break;
    }
    return QObject::eventFilter(watched, event);
}
