#pragma once
// Long traffic lines shown as several short paragraphs ("folds") of a traffic view.
//
// Qt lays out and paints a paragraph whole: an unwrapped line of 12,000 characters (4096 bytes
// as hex) costs 12,000 glyphs on every paint although a few hundred are on screen. A view with
// a fold width appends long lines as paragraphs of at most that many characters, each cut at a
// blank: the blank itself becomes the paragraph break, and the paragraph after it is marked as
// continuing the line before. Positions therefore stay exactly those of the unfolded text (the
// break stands where the blank was), and whatever reads the text (Text, SelectedText, LineText,
// saving, copying, finding, printing) gets the blank back and sees one line.
//
// The view's line numbers count lines, not paragraphs. The number of continuation paragraphs is
// kept up to date for the view's own appends at the end; any other change of the document makes
// it counted again when next asked.
//
// Threads: GUI thread only.

#include <QMetaObject>
#include <QString>
#include <QTextBlock>

#include <string_view>

class QTextDocument;

namespace platform {

class FoldedLines {
public:
    explicit FoldedLines(QTextDocument* document);
    ~FoldedLines();
    FoldedLines(const FoldedLines&) = delete;
    FoldedLines& operator=(const FoldedLines&) = delete;

    // True when `block` continues the line of the paragraph before it.
    static bool Continues(const QTextBlock& block);
    // The block format of a continuation paragraph.
    static QTextBlockFormat ContinuationFormat();
    // Where an append of `piece` to a paragraph of `length` characters is folded: the index of
    // the last blank at most `width` characters from the paragraph's start (searched a little way
    // back from there), else of the first blank after that, or npos when the piece fits or has
    // no blank.
    static std::size_t FoldPoint(std::u16string_view piece, std::size_t length, int width);

    // 0: lines are never folded (an editor).
    int Width() const { return width_; }
    void SetWidth(int width) { width_ = width; }

    // The view appended text at `position`, the end of the document, adding `folds`
    // continuation paragraphs.
    void NoteAppend(int position, int folds);

    // Lines of the document (paragraphs less continuations).
    int LineCount() const;
    // The first paragraph of `line` (0-based, within 0..LineCount()-1).
    QTextBlock LineBlock(int line) const;
    // 0-based line of the paragraph `block`.
    int LineOf(const QTextBlock& block) const;
    // The first paragraph of the line `block` belongs to.
    static QTextBlock Head(QTextBlock block);
    // The first paragraph of the line after the one starting at `head` (invalid at the end).
    static QTextBlock NextHead(const QTextBlock& head);
    // The whole line that starts at `head`, blanks back in place of the folds.
    static QString LineText(const QTextBlock& head);
    // `text` was taken from the document's positions from..from+text.size(), a paragraph break
    // as U+2029: the breaks that are folds become blanks again.
    void RestoreBlanks(QString& text, int from) const;

private:
    int Folds() const;

    QTextDocument* document_;
    QMetaObject::Connection connection_;
    int width_ = 0;
    mutable int folds_ = 0;
    mutable bool stale_ = false;
    int appendedFrom_ = -1; // where the view's own appends since the last change report began
};

} // namespace platform
