#pragma once
// The part of a text view's accessible text that only needs its lines and its caret geometry:
// the character, word, sentence, line and paragraph around an offset, each character's
// rectangle on the screen and the character under a point. The traffic view and the plain-text
// editors share it; each says where its lines are and where its caret would be.
//
// Words and sentences never run across a break: they are looked for in the one line, its break
// a piece of its own. Lines and paragraphs are the view's lines, each with its break.
//
// Threads: GUI thread only.

#include <QAccessible>
#include <QString>

#include <utility>

class QWidget;

namespace views {

class LinedAccessibleText : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;

    // Screen coordinates.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;

protected:
    // The line holding `offset`: where it starts, where its characters end, where it ends
    // (after its break, if it has one), and, when `withText`, its characters.
    struct Line {
        int start = 0;
        int textEnd = 0;
        int end = 0;
        QString text;
    };
    virtual Line LineAt(int offset, bool withText) const = 0;
    // Where the view draws the caret before `offset`, and the caret position nearest a point,
    // in the coordinates of the widget the text is drawn on.
    virtual QRect CaretRect(int offset) const = 0;
    virtual int PositionAt(const QPoint& point) const = 0;
    virtual QWidget* TextArea() const = 0;

    // A run's style as readers take it: "name:value;" pairs (font-family, font-weight,
    // font-style, text-underline-style, color).
    static QString StyleAttributes(const QString& family, bool bold, bool italic, bool underline,
                                   int red, int green, int blue);

private:
    // The piece of the given kind containing `offset`: [start, end).
    std::pair<int, int> PieceAt(int offset, QAccessible::TextBoundaryType boundaryType) const;
    QString Piece(std::pair<int, int> piece, int* startOffset, int* endOffset) const;
};

} // namespace views
