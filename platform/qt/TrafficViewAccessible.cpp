/*
 * Presents a TrafficView to screen readers as one editable text whose offsets are positions in the
 * view's line store, a line break counting as one position. The text queries find a [start, end)
 * range with PieceAt and fetch it through Piece and text(), while selection and caret calls go
 * straight to the view. The geometry calls translate between the view's viewport coordinates and
 * the screen coordinates that readers use. InstallTrafficViewAccessibility registers the factory,
 * after which Qt creates the interface when it is asked for a view. No text is kept here: each
 * call reads the view as it is then.
 */
#include "platform/qt/TrafficViewAccessible.h"

#include "platform/qt/AccessibleTextPieces.h"
#include "platform/qt/TrafficView.h"
#include "platform/qt/TrafficViewAccessibleChanges.h"

#include <QAccessible>
#include <QScrollBar>

#include <algorithm>

namespace platform {

namespace {

// Copies the characters, so the argument may be a temporary. The explicit size keeps a NUL inside
// the traffic from ending the text early.
QString ToQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace

TrafficViewAccessible::TrafficViewAccessible(TrafficView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {
    TrafficViewChanges::Follow(view);
}

// The cast holds because the constructor takes nothing but a TrafficView.
TrafficView* TrafficViewAccessible::View() const {
    return static_cast<TrafficView*>(widget());
}

// Qt finds the text calls only through this. The cast before the return matters: the result is a
// void pointer, so it must already point at the text interface part of the object.
void* TrafficViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Starts from the widget's own state so that flags such as focus and visibility are kept.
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
    // Index 0 is the only selection there is; for another index, or with nothing selected, both
    // offsets stay 0.
    if (selectionIndex != 0 || !View()->HasSelection())
        return;
    *startOffset = View()->SelectionStart();
    *endOffset = *startOffset + View()->SelectionLength();
}

int TrafficViewAccessible::selectionCount() const {
    return View()->HasSelection() ? 1 : 0;
}

// Readers give an end offset but Select takes a length: 5 to 9 becomes Select(5, 4).
void TrafficViewAccessible::addSelection(int startOffset, int endOffset) {
    // One selection only: a new one replaces it.
    View()->Select(startOffset, endOffset - startOffset);
}

void TrafficViewAccessible::removeSelection(int selectionIndex) {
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
    // Readers may hold offsets from before the text changed, so both ends are brought into range:
    // with 10 characters, 8 to 15 gives 8 to 10. A reversed or empty range gives an empty string.
    const int from = std::clamp(startOffset, 0, size);
    const int to = std::clamp(endOffset, 0, size);
    if (from >= to)
        return QString();
    return ToQString(View()->Store().Text(from, to, u'\n'));
}

int TrafficViewAccessible::characterCount() const {
    return View()->TextLength();
}

// Expects an offset from 0 to the text length, which the callers check first. At the text length
// itself, a character request gives an empty range.
std::pair<int, int> TrafficViewAccessible::PieceAt(int offset,
                                                   QAccessible::TextBoundaryType type) const {
    const LineStore& store = View()->Store();
    const int size = store.TextLength();
    if (type == QAccessible::NoBoundary)
        return {0, size};
    if (type == QAccessible::CharBoundary)
        return {offset, std::min(offset + 1, size)};
    // Lines and paragraphs are the store's lines, each with its break.
    const int line = store.LineOf(offset);
    const int lineStart = store.LineStart(line);
    // The last line has no line after it, so its end is capped at the text length.
    const int lineEnd = std::min(store.LineStart(line + 1), size);
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary)
        return {lineStart, lineEnd};
    // The store's line text comes without its break. For "abc" starting at 10 with the next line
    // at 14, 14 is greater than 13, so the break is put back as a piece of its own; a last line
    // ending at 13 gets none.
    QString text = ToQString(std::u16string(store.LineText(line)));
    if (lineEnd > lineStart + text.size())
        text += u'\n';
    // PieceOfLine works in columns. For "abc def" starting at 10, offset 15 is column 5, its word
    // is columns 4 to 7, and the result is 14 to 17.
    const auto [start, end] = PieceOfLine(text, offset - lineStart, type);
    return {lineStart + start, lineStart + end};
}

QString TrafficViewAccessible::Piece(std::pair<int, int> piece, int* startOffset,
                                     int* endOffset) const {
    *startOffset = piece.first;
    *endOffset = piece.second;
    return text(piece.first, piece.second);
}

QString TrafficViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                            int* startOffset, int* endOffset) const {
    // The offset just past the last character is accepted, since the caret can stand there.
    if (offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return Piece(PieceAt(offset, type), startOffset, endOffset);
}

QString TrafficViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                                int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount() || type == QAccessible::NoBoundary)
        return QString();
    // The piece before is the one that holds the character just ahead of this piece. In "abc def"
    // at offset 5, the word starts at 4, so the piece at 3 is returned, which is the blank.
    const int start = PieceAt(offset, type).first;
    if (start == 0)
        return QString();
    return Piece(PieceAt(start - 1, type), startOffset, endOffset);
}

QString TrafficViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                               int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int size = characterCount();
    if (offset < 0 || offset > size || type == QAccessible::NoBoundary)
        return QString();
    // The end is exclusive, so it is also the start of the next piece. In "ab", break, "cd", the
    // line at offset 1 ends at 3, and the piece at 3 is "cd".
    const int end = PieceAt(offset, type).second;
    if (end >= size || end <= offset)
        return QString();
    return Piece(PieceAt(end, type), startOffset, endOffset);
}

// --- geometry ----------------------------------------------------------------------------------

QRect TrafficViewAccessible::characterRect(int offset) const {
    TrafficView* view = View();
    if (offset < 0 || offset > characterCount())
        return QRect();
    const QRect caret = view->CaretRect(offset);
    const LineStore& store = view->Store();
    const int line = store.LineOf(offset);
    // A blank's width stands in where no right edge can be measured: at a break, at the end of the
    // text, or where wrapping puts the next caret on another row.
    int width = view->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    if (offset < store.LineStart(line) + store.LineLength(line)) {
        // The next caret on the same row marks the character's right edge.
        const QRect next = view->CaretRect(offset + 1);
        if (next.top() == caret.top() && next.left() > caret.left())
            width = next.left() - caret.left();
    }
    const QRect rect(caret.left(), caret.top(), width, caret.height());
    return QRect(view->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int TrafficViewAccessible::offsetAtPoint(const QPoint& point) const {
    TrafficView* view = View();
    const QPoint at = view->viewport()->mapFromGlobal(point);
    if (!view->viewport()->rect().contains(at))
        return -1;
    // The nearest boundary may be the one after the character under the point.
    const int position = view->PositionAt(at);
    const int lineStart = view->Store().LineStart(view->Store().LineOf(position));
    // characterRect answers in screen coordinates, so it is tested against the original point. For
    // a point on the right half of character 6, the nearest boundary is 7 and 6 is returned. The
    // line start check keeps this from stepping back onto the previous line's break.
    if (position > lineStart && characterRect(position - 1).contains(point))
        return position - 1;
    return position;
}

void TrafficViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Brings the start of the range into sight (and as much of the rest as fits) without moving
    // the caret or the selection; the vertical bar counts lines.
    TrafficView* view = View();
    const int size = characterCount();
    const int start = std::clamp(startIndex, 0, size);
    // Using start as the lower limit turns a reversed range into an empty one at start.
    const int end = std::clamp(endIndex, start, size);
    const QRect area = view->viewport()->rect();
    const QRect first = view->CaretRect(start);
    const int line = view->Store().LineOf(start);
    QScrollBar* vertical = view->verticalScrollBar();
    if (first.top() < 0 || first.bottom() > area.bottom()) {
        // The inner limit prevents a division by zero, the outer one counts at least one row in a
        // very low view.
        const int rows = std::max(1, area.height() / std::max(1, first.height()));
        const int lines = view->Store().LineOf(end) - line + 1;
        vertical->setValue(first.top() < 0 ? line : line - std::min(rows, lines) + 1);
    }
    if (view->WordWrap())
        return;
    const QRect startRect = view->CaretRect(start);
    QScrollBar* horizontal = view->horizontalScrollBar();
    // Places the start a quarter of the width from the left edge: with a width of 400, the bar at
    // 0 and the start at 900, the bar moves to 800 and the start lands at 100.
    if (startRect.left() < 0 || startRect.left() > area.right())
        horizontal->setValue(horizontal->value() + startRect.left() - area.width() / 4);
}

QString TrafficViewAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const LineStore& store = View()->Store();
    const int size = store.TextLength();
    // Unlike in the text calls, the end of the text is refused, because no character there has a
    // style.
    if (offset < 0 || offset >= size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    const int line = store.LineOf(offset);
    const int lineStart = store.LineStart(line);
    const int column = offset - lineStart;
    *startOffset = offset;
    *endOffset = offset + 1;
    // Runs are in columns of the line: with the line at 40 and a run from 5 to 9, offset 46
    // reports 45 to 49. If no run holds the column, the one-character range set above stays.
    for (const LineStore::Run& run : store.LineRuns(line)) {
        if (column >= run.from && column < run.to) {
            *startOffset = lineStart + run.from;
            *endOffset = lineStart + run.to;
        }
    }
    const CharStyle& style = store.Style(store.StyleAt(offset));
    // A style without a font name is shown in the view's own font, so that name is reported.
    const QString family =
        style.font.empty() ? View()->font().family() : QString::fromStdString(style.font);
    return StyleAttributes(family, style.bold, style.italic, style.underline, RedOf(style.color),
                           GreenOf(style.color), BlueOf(style.color));
}

// --- installing ----------------------------------------------------------------------------------

QAccessibleInterface* TrafficViewAccessibleFactory(const QString& className, QObject* object) {
    // Qt offers objects of other classes here too; null lets it try its other factories.
    if (className != QLatin1String(TrafficView::staticMetaObject.className()))
        return nullptr;
    auto* view = qobject_cast<TrafficView*>(object);
    // Qt takes ownership of the new interface.
    return view ? new TrafficViewAccessible(view) : nullptr;
}

void InstallTrafficViewAccessibility() {
    // The static is initialised once, so repeated calls do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(TrafficViewAccessibleFactory);
        return true;
    }();
    (void)installed;
}

} // namespace platform
