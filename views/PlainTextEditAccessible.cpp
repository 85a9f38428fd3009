/*
 * Answers accessibility clients from the live editor: each query reads the widget or its document
 * afresh, and nothing is cached here. Offsets are document positions, in which a line break counts
 * as one character. LineAt, CaretRect, PositionAt and TextArea supply what LinedAccessibleText
 * needs for its boundary and geometry queries. Selection and caret changes go through
 * setSelection, and edits go through replaceText. Qt gets these objects from the factory at the
 * end, once it is installed.
 */
#include "views/PlainTextEditAccessible.h"

#include "views/RichEdit.h"

#include <QAccessible>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace views {

PlainTextEditAccessible::PlainTextEditAccessible(QPlainTextEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

// The constructor accepts only a QPlainTextEdit, so the cast needs no type check.
QPlainTextEdit* PlainTextEditAccessible::Edit() const {
    return static_cast<QPlainTextEdit*>(widget());
}

void* PlainTextEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    // Asked on each query, so the editing interface is offered or withheld as the read-only flag
    // changes.
    if (type == QAccessible::EditableTextInterface && !Edit()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State PlainTextEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.readOnly = Edit()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

QString PlainTextEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(t);
}

// --- selection and caret -----------------------------------------------------------------------

void PlainTextEditAccessible::selection(int selectionIndex, int* startOffset,
                                        int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The outputs are already zero, so a missing selection or an index other than 0 reports the
    // empty range 0 to 0.
    const QTextCursor cursor = Edit()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int PlainTextEditAccessible::selectionCount() const {
    return Edit()->textCursor().hasSelection() ? 1 : 0;
}

void PlainTextEditAccessible::addSelection(int startOffset, int endOffset) {
    // One selection only: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void PlainTextEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex != 0)
        return;
    // textCursor() returns a copy, so the change reaches the editor only through setTextCursor.
    // Clearing moves the anchor to the caret; the caret stays put.
    QTextCursor cursor = Edit()->textCursor();
    cursor.clearSelection();
    Edit()->setTextCursor(cursor);
}

void PlainTextEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const int size = characterCount();
    QTextCursor cursor = Edit()->textCursor();
    // The first call moves anchor and caret together, the second only the caret, so direction is
    // kept: 8 to 3 leaves the anchor at 8 and the caret at 3. In a text of 10 characters, 4 to 50
    // selects 4 to 10.
    cursor.setPosition(std::clamp(startOffset, 0, size));
    cursor.setPosition(std::clamp(endOffset, 0, size), QTextCursor::KeepAnchor);
    Edit()->setTextCursor(cursor);
}

int PlainTextEditAccessible::cursorPosition() const {
    return Edit()->textCursor().position();
}

// Equal ends make an empty range, so moving the caret also drops the selection.
void PlainTextEditAccessible::setCursorPosition(int position) {
    setSelection(0, position, position);
}

// --- text --------------------------------------------------------------------------------------

QString PlainTextEditAccessible::text(int startOffset, int endOffset) const {
    const int size = characterCount();
    const int from = std::clamp(startOffset, 0, size);
    const int to = std::clamp(endOffset, 0, size);
    // A reversed range yields empty text; unlike in replaceText, the ends are not swapped.
    if (from >= to)
        return QString();
    QTextCursor cursor(Edit()->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // Qt joins blocks with U+2029. Swapping one character for one keeps offsets into the result
    // aligned with the document.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

int PlainTextEditAccessible::characterCount() const {
    // Qt also counts the last block's separator, which is not part of the text: "ab\nc" counts 5
    // there and 4 here, and an empty document gives 0.
    return Edit()->document()->characterCount() - 1;
}

// A block's length includes its separator. In "ab\ncd", offset 1 gives start 0, textEnd 2, end 3.
// The last line has no break, so the cap applies: start 3, textEnd 5, end 5 rather than 6.
PlainTextEditAccessible::Line PlainTextEditAccessible::LineAt(int offset, bool withText) const {
    const QTextBlock block = Edit()->document()->findBlock(offset);
    Line found;
    found.start = block.position();
    found.textEnd = found.start + block.length() - 1;
    found.end = std::min(found.start + block.length(), characterCount());
    if (withText)
        found.text = block.text();
    return found;
}

// --- geometry ----------------------------------------------------------------------------------

QRect PlainTextEditAccessible::CaretRect(int offset) const {
    // A separate cursor, so measuring never moves the user's caret. The rectangle is in viewport
    // coordinates, matching TextArea.
    QTextCursor cursor(Edit()->document());
    cursor.setPosition(offset);
    return Edit()->cursorRect(cursor);
}

int PlainTextEditAccessible::PositionAt(const QPoint& point) const {
    return Edit()->cursorForPosition(point).position();
}

QWidget* PlainTextEditAccessible::TextArea() const {
    return Edit()->viewport();
}

void PlainTextEditAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Brings the start of the range into sight without moving the caret or the selection; the
    // vertical bar counts the editor's rows.
    (void)endIndex;
    QPlainTextEdit* edit = Edit();
    const int start = std::clamp(startIndex, 0, characterCount());
    const QRect area = edit->viewport()->rect();
    const QRect first = CaretRect(start);
    if (first.top() < 0 || first.bottom() > area.bottom()) {
        const QTextBlock block = edit->document()->findBlock(start);
        int row = block.firstLineNumber();
        if (const QTextLayout* layout = block.layout()) {
            // The layout takes positions relative to its block. With wrapping, a block whose first
            // row is 7 and a start on its third row (line number 2) scroll to row 9. Without a
            // valid line, the block's first row serves.
            const QTextLine line = layout->lineForTextPosition(start - block.position());
            if (line.isValid())
                row += line.lineNumber();
        }
        edit->verticalScrollBar()->setValue(row);
    }
    // Measured again, because the vertical scroll may have moved the view. The left edge is
    // relative to the current scroll: at value 100, left 900 and width 800, the bar goes to 800
    // and the character lands at 200, a quarter of the way in.
    const QRect startRect = CaretRect(start);
    QScrollBar* horizontal = edit->horizontalScrollBar();
    if (startRect.left() < 0 || startRect.left() > area.right())
        horizontal->setValue(horizontal->value() + startRect.left() - area.width() / 4);
}

QString PlainTextEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    // The end of the text has no character, so it is refused too, with -1 for both ends.
    if (offset < 0 || offset >= characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    QPlainTextEdit* edit = Edit();
    const QTextBlock block = edit->document()->findBlock(offset);
    // Fallback for an offset in no fragment, such as a line break: the block's own format over a
    // single character.
    QTextCharFormat format = block.charFormat();
    *startOffset = offset;
    *endOffset = offset + 1;
    // A fragment is a stretch of one format, so its bounds are the range the attributes hold for.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(offset)) {
            format = it.fragment().charFormat();
            *startOffset = it.fragment().position();
            *endOffset = *startOffset + it.fragment().length();
        }
    }
    // A run without its own family or colour is drawn with the editor's, so those are reported.
    const QStringList families = format.fontFamilies().toStringList();
    const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                             ? format.foreground().color()
                             : edit->palette().color(QPalette::Text);
    return StyleAttributes(families.isEmpty() ? edit->font().family() : families.first(),
                           format.fontWeight() >= QFont::Bold, format.fontItalic(),
                           format.fontUnderline(), color.red(), color.green(), color.blue());
}

// --- editing -----------------------------------------------------------------------------------

void PlainTextEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, QString());
}

void PlainTextEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void PlainTextEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    QPlainTextEdit* edit = Edit();
    // A client may still hold the editing interface from before the editor became read-only, so
    // the flag is checked again here.
    if (edit->isReadOnly())
        return;
    const int size = characterCount();
    // Ends may come in either order: 8 and 3 replace 3 to 8.
    const int from = std::clamp(std::min(startOffset, endOffset), 0, size);
    const int to = std::clamp(std::max(startOffset, endOffset), 0, size);
    // RichEdit switches off the document's undo and keeps its own history, so the edit is handed
    // to it instead of being made through a bare cursor.
    if (auto* rich = qobject_cast<RichEdit*>(edit)) {
        rich->ReplaceForUser(from, to, text);
        return;
    }
    QTextCursor cursor(edit->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // Inserting replaces the selected range, so this one call also covers deletion (empty text)
    // and pure insertion (empty range). The caret then goes after the new text.
    cursor.insertText(text);
    edit->setTextCursor(cursor);
}

// --- installing ----------------------------------------------------------------------------------

QAccessibleInterface* PlainTextEditAccessibleFactory(const QString& className, QObject* object) {
    // Qt tries an object's class name and then those of its base classes, so matching this one
    // name also serves derived editors. A null result lets Qt keep looking.
    if (className != QLatin1String(QPlainTextEdit::staticMetaObject.className()))
        return nullptr;
    auto* edit = qobject_cast<QPlainTextEdit*>(object);
    return edit ? new PlainTextEditAccessible(edit) : nullptr;
}

void InstallPlainTextEditAccessibility() {
    // Each RichEdit constructor calls this; the static's initialiser runs only the first time.
    static const bool installed = [] {
        QAccessible::installFactory(PlainTextEditAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace views
