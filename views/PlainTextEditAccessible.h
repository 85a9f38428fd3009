#pragma once
// What assistive technology sees of a plain-text editor (the send editor, the value popup's
// text): an editable multi-line text with caret, selection, character geometry and styles.
//
// Qt's own interface for these editors puts every character on the first line and finds no
// character at any point: it reads positions from a document layout that places every line at
// the top, where the editor places each line itself. Here positions come from the editor.
//
// Lines and paragraphs are the document's lines (blocks), each with its break ('\n').
//
// Threads: GUI thread only.

#include "views/LinedAccessibleText.h"

#include <QAccessibleWidget>

class QPlainTextEdit;

namespace views {

class PlainTextEditAccessible : public QAccessibleWidget,
                                public LinedAccessibleText,
                                public QAccessibleEditableTextInterface {
public:
    explicit PlainTextEditAccessible(QPlainTextEdit* edit);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;

    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Edits made for the user (one step of the send editor's undo history each); a read-only
    // editor refuses them.
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    Line LineAt(int offset, bool withText) const override;
    QRect CaretRect(int offset) const override;
    int PositionAt(const QPoint& point) const override;
    QWidget* TextArea() const override;

private:
    QPlainTextEdit* Edit() const;
};

// The accessibility factory for QPlainTextEdit and the editors built on it.
QAccessibleInterface* PlainTextEditAccessibleFactory(const QString& className, QObject* object);

// Installs PlainTextEditAccessibleFactory; later calls do nothing.
void InstallPlainTextEditAccessibility();

} // namespace views
