#pragma once
// The word or sentence a screen reader asks for, found within one line of a text view: words
// and sentences never run across a break, and the break is a piece of its own.
//
// Threads: any (works on the strings it is given).

#include <QAccessible>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <utility>

namespace platform {

// The piece of `line` (its break, if it has one, as a final '\n') holding `column`, as
// [start, end) in the line; {column, column} past its end. `type` is WordBoundary or
// SentenceBoundary.
inline std::pair<int, int> PieceOfLine(const QString& line, int column,
                                       QAccessible::TextBoundaryType type) {
    if (column >= line.size())
        return {column, column};
    QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                 : QTextBoundaryFinder::Sentence,
                               line);
    finder.setPosition(column);
    const int start = finder.isAtBoundary() ? column : int(finder.toPreviousBoundary());
    finder.setPosition(column);
    const int end = int(finder.toNextBoundary());
    return {std::max(0, start), end < 0 ? int(line.size()) : end};
}

} // namespace platform

namespace platform {

// A run's style as readers take it: "name:value;" pairs (font-family, font-weight, font-style,
// text-underline-style, color).
inline QString StyleAttributes(const QString& family, bool bold, bool italic, bool underline,
                               int red, int green, int blue) {
    QString text = QStringLiteral("font-family:\"%1\";").arg(family);
    text += QStringLiteral("font-weight:%1;").arg(bold ? 700 : 400);
    text += QStringLiteral("font-style:%1;").arg(italic ? u"italic" : u"normal");
    text += QStringLiteral("text-underline-style:%1;").arg(underline ? u"solid" : u"none");
    text += QStringLiteral("color:rgb(%1,%2,%3);").arg(red).arg(green).arg(blue);
    return text;
}

} // namespace platform
