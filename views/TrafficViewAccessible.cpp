/*
 * Answers an accessibility client's questions about a TrafficView and carries out its requests to
 * place the caret, select and scroll. Nothing is cached: each answer is read from the view or its
 * line store at the time of the call, so offsets are positions in the current text. LineAt and the
 * geometry hooks supply what the LinedAccessibleText base needs to work on one line at a time.
 * Creating the interface also starts the reporting of changes, and the factory at the end ties the
 * class to Qt.
 */
#include "views/TrafficViewAccessible.h"

#include "views/TrafficView.h"
#include "views/TrafficViewAccessibleChanges.h"
#include "views/Utf16Text.h"

#include <QAccessible>
#include <QScrollBar>

#include <algorithm>
#include <string_view>

namespace views {

TrafficViewAccessible::TrafficViewAccessible(TrafficView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {
    // Follow looks for an existing reporter among the view's children, so a second interface for
    // the same view adds none. The reporter belongs to the view, not to this object.
    TrafficViewChanges::Follow(view);
}

TrafficView* TrafficViewAccessible::View() const {
    // The unchecked cast rests on the constructor, which takes nothing but a TrafficView.
    return static_cast<TrafficView*>(widget());
}

void* TrafficViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: with several base classes, the text interface may lie at another address
    // than this object, and the void pointer carries no type to correct it.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TrafficViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.readOnly = false;
    state.editable = true;
    state.selectableText = true;
    return state;
}

// --- selection and caret -----------------------------------------------------------------------

void TrafficViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Index 0 is the one selection there can be; any other index, or no selection, yields the
    // empty range 0..0.
    if (selectionIndex != 0 || !View()->HasSelection())
        return;
    *startOffset = View()->SelectionStart();
    *endOffset = *startOffset + View()->SelectionLength();
}

int TrafficViewAccessible::selectionCount() const {
    return View()->HasSelection() ? 1 : 0;
}

void TrafficViewAccessible::addSelection(int startOffset, int endOffset) {
    // One selection only: a new one replaces it.
    View()->Select(startOffset, endOffset - startOffset);
}

void TrafficViewAccessible::removeSelection(int selectionIndex) {
    // Placing the caret where it already is drops the selection without moving the caret.
    if (selectionIndex == 0)
        View()->SetCaretPosition(View()->CaretPosition());
}

void TrafficViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex == 0)
        View()->Select(startOffset, endOffset - startOffset);
}

int TrafficViewAccessible::cursorPosition() const {
    return View()->CaretPosition();
}

void TrafficViewAccessible::setCursorPosition(int position) {
    View()->SetCaretPosition(position);
}

// --- text --------------------------------------------------------------------------------------

QString TrafficViewAccessible::text(int startOffset, int endOffset) const {
    const int size = characterCount();
    // Both ends are clamped, so with 10 characters a request for 8..50 reads 8..10, and a reversed
    // one such as 5..3 gives an empty string.
    const int from = std::clamp(startOffset, 0, size);
    const int to = std::clamp(endOffset, 0, size);
    if (from >= to)
        return QString();
    return ToQString(View()->Store().Text(from, to, u'\n'));
}

int TrafficViewAccessible::characterCount() const {
    return View()->TextLength();
}

TrafficViewAccessible::Line TrafficViewAccessible::LineAt(int offset, bool withText) const {
    const text::LineStore& store = View()->Store();
    const int line = store.LineOf(offset);
    Line found;
    found.start = store.LineStart(line);
    found.textEnd = found.start + store.LineLength(line);
    // The end takes in the line's break while textEnd stops before it. The last line has no break,
    // so its end is held to the text length: in "ab", break, "cd" the lines end at 3 and 5.
    found.end = std::min(store.LineStart(line + 1), store.TextLength());
    if (withText)
        found.text = ToQString(store.LineText(line));
    return found;
}

// --- geometry ----------------------------------------------------------------------------------

QRect TrafficViewAccessible::CaretRect(int offset) const {
    return View()->CaretRect(offset);
}

int TrafficViewAccessible::PositionAt(const QPoint& point) const {
    return View()->PositionAt(point);
}

QWidget* TrafficViewAccessible::TextArea() const {
    return View()->viewport();
}

void TrafficViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Brings the start of the range into sight (and as much of the rest as fits) without moving
    // the caret or the selection; the vertical bar counts lines.
    TrafficView* view = View();
    const int size = characterCount();
    const int start = std::clamp(startIndex, 0, size);
    const int end = std::clamp(endIndex, start, size);
    const QRect area = view->viewport()->rect();
    const QRect first = view->CaretRect(start);
    const int line = view->Store().LineOf(start);
    QScrollBar* vertical = view->verticalScrollBar();
    // CaretRect is in viewport coordinates, so a negative top lies above the view.
    if (first.top() < 0 || first.bottom() > area.bottom()) {
        const int rows = std::max(1, area.height() / std::max(1, first.height()));
        const int lines = view->Store().LineOf(end) - line + 1;
        vertical->setValue(first.top() < 0 ? line : line - std::min(rows, lines) + 1);
    }
    if (view->WordWrap())
        return;
    // Measured again because the first rectangle dates from before the vertical scroll.
    const QRect startRect = view->CaretRect(start);
    QScrollBar* horizontal = view->horizontalScrollBar();
    // Puts the start a quarter of the width in from the left: at x 1000 in a view 800 wide and
    // unscrolled, the bar goes to 800 and the start shows at 200.
    if (startRect.left() < 0 || startRect.left() > area.right())
        horizontal->setValue(horizontal->value() + startRect.left() - area.width() / 4);
}

QString TrafficViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const text::LineStore& store = View()->Store();
    const int size = store.TextLength();
    // The position after the last character is a valid caret place but has no character to
    // describe.
    if (offset < 0 || offset >= size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const int line = store.LineOf(offset);
    const int lineStart = store.LineStart(line);
    const int column = offset - lineStart;
    *startOffset = offset;
    *endOffset = offset + 1;
    // For a line starting at 40, offset 47 is column 7; a run 5..9 then reports 45..49. If no run
    // holds the column, the range stays that single character.
    for (const text::LineStore::Run& run : store.LineRuns(line)) {
        if (column >= run.from && column < run.to) {
            *startOffset = lineStart + run.from;
            *endOffset = lineStart + run.to;
        }
    }
    const text::CharStyle& style = store.Style(store.StyleAt(offset));
    // An empty font name in a style stands for the view's own font.
    const QString family =
        style.font.empty() ? View()->font().family() : QString::fromStdString(style.font);
    return StyleAttributes(family, style.bold, style.italic, style.underline,
                           text::RedOf(style.color), text::GreenOf(style.color),
                           text::BlueOf(style.color));
}

// --- installing ----------------------------------------------------------------------------------

QAccessibleInterface* TrafficViewAccessibleFactory(const QString& className, QObject* object) {
    // Qt tries the class names of an object from the most derived upwards, so a subclass is served
    // when its TrafficView base comes up.
    if (className != QLatin1String(TrafficView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<TrafficView*>(object);
    return view ? new TrafficViewAccessible(view) : nullptr;
}

void InstallTrafficViewAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(TrafficViewAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace views
