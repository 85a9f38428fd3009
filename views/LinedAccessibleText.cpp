#include "views/LinedAccessibleText.h"

#include <QTextBoundaryFinder>
#include <QWidget>

#include <algorithm>

namespace views {

std::pair<int, int> LinedAccessibleText::PieceAt(int offset,
                                                 QAccessible::TextBoundaryType type) const {
    const int size = characterCount();
    if (type == QAccessible::NoBoundary)
        return {0, size};
    if (type == QAccessible::CharBoundary)
        return {offset, std::min(offset + 1, size)};
    const bool whole = type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
    Line line = LineAt(offset, !whole);
    if (whole)
        return {line.start, line.end};
    if (line.end > line.textEnd)
        line.text += u'\n';
    const int column = offset - line.start;
    if (column >= line.text.size())
        return {offset, offset};
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               line.text);
    finder.setPosition(column);
    const int start = finder.isAtBoundary() ? column : int(finder.toPreviousBoundary());
    finder.setPosition(column);
    const int end = int(finder.toNextBoundary());
    return {line.start + std::max(0, start), line.start + (end < 0 ? int(line.text.size()) : end)};
}

QString LinedAccessibleText::Piece(std::pair<int, int> piece, int* startOffset,
                                   int* endOffset) const {
    *startOffset = piece.first;
    *endOffset = piece.second;
    return text(piece.first, piece.second);
}

QString LinedAccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                          int* startOffset, int* endOffset) const {
    if (offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return Piece(PieceAt(offset, type), startOffset, endOffset);
}

QString LinedAccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                              int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    if (offset < 0 || offset > characterCount() || type == QAccessible::NoBoundary)
        return QString();
    const int start = PieceAt(offset, type).first;
    if (start == 0)
        return QString();
    return Piece(PieceAt(start - 1, type), startOffset, endOffset);
}

QString LinedAccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = -1;
    const int size = characterCount();
    if (offset < 0 || offset > size || type == QAccessible::NoBoundary)
        return QString();
    const int end = PieceAt(offset, type).second;
    if (end >= size || end <= offset)
        return QString();
    return Piece(PieceAt(end, type), startOffset, endOffset);
}

QRect LinedAccessibleText::characterRect(int offset) const {
    if (offset < 0 || offset > characterCount())
        return QRect();
    const QRect caret = CaretRect(offset);
    int width = TextArea()->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    if (offset < LineAt(offset, false).textEnd) {
        // The next caret on the same row marks the character's right edge.
        const QRect next = CaretRect(offset + 1);
        if (next.top() == caret.top() && next.left() > caret.left())
            width = next.left() - caret.left();
    }
    return QRect(TextArea()->mapToGlobal(caret.topLeft()), QSize(width, caret.height()));
}

int LinedAccessibleText::offsetAtPoint(const QPoint& point) const {
    const QPoint at = TextArea()->mapFromGlobal(point);
    if (!TextArea()->rect().contains(at))
        return -1;
    // The nearest boundary may be the one after the character under the point.
    const int position = PositionAt(at);
    if (position > LineAt(position, false).start && characterRect(position - 1).contains(point))
        return position - 1;
    return position;
}

QString LinedAccessibleText::StyleAttributes(const QString& family, bool bold, bool italic,
                                             bool underline, int red, int green, int blue) {
    QString text = QStringLiteral("font-family:\"%1\";").arg(family);
    text += QStringLiteral("font-weight:%1;").arg(bold ? 700 : 400);
    text += QStringLiteral("font-style:%1;").arg(italic ? u"italic" : u"normal");
    text += QStringLiteral("text-underline-style:%1;").arg(underline ? u"solid" : u"none");
    text += QStringLiteral("color:rgb(%1,%2,%3);").arg(red).arg(green).arg(blue);
    return text;
}

} // namespace views
