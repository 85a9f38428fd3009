// The user's edits of a rich-text view: each is recorded in the view's undo history.

#include "views/RichEdit.h"

#include "views/EditKeys.h"
#include "views/UndoHistory.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>

namespace views {

bool RichEdit::Undo() {
    QTextCursor cursor = textCursor();
    if (!history_->Undo(cursor))
        return false;
    setTextCursor(cursor);
    return true;
}

bool RichEdit::Redo() {
    QTextCursor cursor = textCursor();
    if (!history_->Redo(cursor))
        return false;
    setTextCursor(cursor);
    return true;
}

bool RichEdit::CanUndo() const {
    return history_->CanUndo();
}

bool RichEdit::CanRedo() const {
    return history_->CanRedo();
}

// A user edit reaches at most from the line before the selection (or `also`) to the line after
// it: Backspace at a line start joins the line before, Delete at a line end the line after.
RichEdit::UserEdit::UserEdit(RichEdit& view, bool typing, int also) : view_(view) {
    const QTextCursor cursor = view.textCursor();
    int low = cursor.selectionStart(), high = cursor.selectionEnd();
    if (also >= 0) {
        low = std::min(low, also);
        high = std::max(high, also);
    }
    QTextBlock first = view.document()->findBlock(low);
    if (first.previous().isValid())
        first = first.previous();
    QTextBlock last = view.document()->findBlock(high);
    if (last.next().isValid())
        last = last.next();
    view.history_->BeginUserEdit(first.position(), last.position() + last.length() - 1, typing,
                                 cursor.anchor(), cursor.position());
}

RichEdit::UserEdit::~UserEdit() {
    view_.history_->EndUserEdit(view_.textCursor().position());
}

void RichEdit::ReplaceForUser(int from, int to, const QString& text) {
    Select(from, to - from);
    UserEdit edit(*this, false);
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
}

void RichEdit::keyPressEvent(QKeyEvent* event) {
    const EditKey shared = EditKeyOf(*event);
    if (shared == EditKey::FocusNext || shared == EditKey::FocusPrevious) {
        // The widget's own focus step: the editor's refuses while it takes tabs as text.
        QWidget::focusNextPrevChild(shared == EditKey::FocusNext);
        event->accept();
        return;
    }
    if (shared == EditKey::Undo) {
        Undo();
        event->accept();
        return;
    }
    if (shared == EditKey::Redo) {
        Redo();
        event->accept();
        return;
    }
    // Keys without text (arrows, Page Down ...) only move: no need to look at the text.
    const QString text = event->text();
    const bool mayEdit =
        !text.isEmpty() || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (!mayEdit) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    const bool typing = text.size() == 1 && text[0].isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    UserEdit edit(*this, typing);
    QPlainTextEdit::keyPressEvent(event);
}

void RichEdit::inputMethodEvent(QInputMethodEvent* event) {
    UserEdit edit(*this, false);
    QPlainTextEdit::inputMethodEvent(event);
}

void RichEdit::insertFromMimeData(const QMimeData* source) {
    UserEdit edit(*this, false);
    QPlainTextEdit::insertFromMimeData(source);
}

// A drop inside the view moves the selection to where the mouse is.
void RichEdit::dropEvent(QDropEvent* event) {
    UserEdit edit(*this, false, cursorForPosition(event->position().toPoint()).position());
    QPlainTextEdit::dropEvent(event);
}

void RichEdit::mousePressEvent(QMouseEvent* event) {
    QPlainTextEdit::mousePressEvent(event);
    if (OnMousePressed)
        OnMousePressed();
}

} // namespace views
