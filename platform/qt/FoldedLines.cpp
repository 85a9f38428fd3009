/*
 * Keeps line numbers and paragraph numbers apart when one line spans several paragraphs. The mark
 * in a paragraph's block format is the record of a fold, and lines are found by walking those
 * marks from head to head. The count of continuations is cached: NoteAppend adds to it, the change
 * handler marks it stale, and Folds recounts on demand. While it is zero, lines and paragraphs
 * coincide and the lookups skip the walk.
 */
#include "platform/qt/FoldedLines.h"

#include <QTextDocument>

namespace platform {

namespace {

constexpr int ContinuationProperty = QTextFormat::UserProperty + 1;
// How far back from the fold width a blank is looked for: hex pairs and words stay whole.
constexpr std::size_t BlankLookBack = 64;

} // namespace

// The count starts at zero and not stale, so the document must hold no continuations yet.
FoldedLines::FoldedLines(QTextDocument* document) : document_(document) {
    // Any change but the view's own appends (a cut, a user's edit, an undo, a load) may add or
    // remove continuations: they are counted again when next needed.
    connection_ = QObject::connect(document, &QTextDocument::contentsChange,
                                   [this](int from, int removed, int) {
                                       if (appendedFrom_ < 0 || from < appendedFrom_ || removed > 0)
                                           stale_ = true;
                                       // Each report uses up the note, so a later edit is not
                                       // taken for the view's append.
                                       appendedFrom_ = -1;
                                   });
}

FoldedLines::~FoldedLines() {
    // The lambda holds this and the connection has no receiver object, so it could otherwise
    // outlive this object.
    QObject::disconnect(connection_);
}

bool FoldedLines::Continues(const QTextBlock& block) {
    // After a cut at the top a marked paragraph can become the first one; it then counts as a
    // head.
    return block.blockFormat().boolProperty(ContinuationProperty) && block.previous().isValid();
}

QTextBlockFormat FoldedLines::ContinuationFormat() {
    QTextBlockFormat format;
    format.setProperty(ContinuationProperty, true);
    return format;
}

std::size_t FoldedLines::FoldPoint(std::u16string_view piece, std::size_t length, int width) {
    if (width <= 0 || length + piece.size() <= std::size_t(width))
        return std::u16string_view::npos;
    // Width 10, length 4, piece "ab cd efgh": room is 6, the blank at index 5 is found and the
    // paragraph ends with 9 characters. A full paragraph has room 0, which skips the look-back.
    const std::size_t room = length < std::size_t(width) ? std::size_t(width) - length : 0;
    const std::size_t end = std::min(room, piece.size());
    for (std::size_t i = end; i > 0 && i + BlankLookBack > end; --i)
        if (piece[i - 1] == u' ')
            return i - 1;
    // None close before the width (small appends to a paragraph that is already full, as
    // terminal display makes): the first one after it.
    return piece.find(u' ', end);
}

// Has to come before the document reports the change. Appends in one edit block share a report, so
// the earliest start is kept.
void FoldedLines::NoteAppend(int position, int folds) {
    if (appendedFrom_ < 0 || position < appendedFrom_)
        appendedFrom_ = position;
    folds_ += folds;
}

int FoldedLines::Folds() const {
    if (stale_) {
        int folds = 0;
        for (QTextBlock block = document_->begin(); block.isValid(); block = block.next())
            folds += Continues(block) ? 1 : 0;
        folds_ = folds;
        stale_ = false;
    }
    return folds_;
}

int FoldedLines::LineCount() const {
    return document_->blockCount() - Folds();
}

QTextBlock FoldedLines::Head(QTextBlock block) {
    while (block.isValid() && Continues(block))
        block = block.previous();
    return block;
}

QTextBlock FoldedLines::NextHead(const QTextBlock& head) {
    QTextBlock block = head.next();
    while (block.isValid() && Continues(block))
        block = block.next();
    return block;
}

// Walks from the nearer end of the document.
QTextBlock FoldedLines::LineBlock(int line) const {
    if (Folds() == 0)
        return document_->findBlockByNumber(line);
    const int lines = LineCount();
    if (line < lines / 2) {
        QTextBlock block = document_->begin();
        for (int n = 0; n < line && block.isValid(); ++n)
            block = NextHead(block);
        return block;
    }
    QTextBlock block = Head(document_->lastBlock());
    for (int n = lines - 1; n > line && block.isValid(); --n)
        block = Head(block.previous());
    return block;
}

int FoldedLines::LineOf(const QTextBlock& block) const {
    if (Folds() == 0)
        return block.blockNumber();
    const QTextBlock head = Head(block);
    if (head.blockNumber() < document_->blockCount() / 2) {
        int line = 0;
        for (QTextBlock b = document_->begin(); b.isValid() && b != head; b = NextHead(b))
            ++line;
        return line;
    }
    int after = 0;
    for (QTextBlock b = Head(document_->lastBlock()); b.isValid() && b != head;
         b = Head(b.previous()))
        ++after;
    // With 10 lines and 2 heads after this one, the line is 10 - 1 - 2 = 7.
    return LineCount() - 1 - after;
}

QString FoldedLines::LineText(const QTextBlock& head) {
    QString text = head.text();
    for (QTextBlock block = head.next(); block.isValid() && Continues(block);
         block = block.next()) {
        text += QLatin1Char(' ');
        text += block.text();
    }
    return text;
}

void FoldedLines::RestoreBlanks(QString& text, int from) const {
    if (Folds() == 0 || text.isEmpty())
        return;
    const int to = from + int(text.size());
    // The break before the first paragraph lies outside the text, so the walk starts at the next
    // one. With from 10 and 5 characters, a continuation at 13 changes index 2, and one at 15 the
    // last, index 4.
    for (QTextBlock block = document_->findBlock(from).next();
         block.isValid() && block.position() <= to; block = block.next()) {
        if (Continues(block))
            text[block.position() - 1 - from] = QLatin1Char(' ');
    }
}

} // namespace platform
