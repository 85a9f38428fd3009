#include "views/UndoHistory.h"

#include "text/HistoryRebase.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace views {

namespace {

QTextDocumentFragment FragmentOf(QTextDocument* document, int from, int to) {
    QTextCursor cursor(document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return QTextDocumentFragment(cursor);
}

// The part [from, from + length) of a fragment, by way of a scratch document.
QTextDocumentFragment PartOf(const QTextDocumentFragment& whole, int from, int length) {
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(whole);
    return FragmentOf(&scratch, from, from + length);
}

} // namespace

UndoHistory::UndoHistory(QTextDocument* document) : QObject(document), document_(document) {
    connect(document, &QTextDocument::contentsChange, this, &UndoHistory::Changed);
}

int UndoHistory::Length() const {
    return document_->characterCount();
}

void UndoHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

void UndoHistory::BeginUserEdit(int from, int to, bool typing, int anchor, int caret) {
    if (depth_++ > 0)
        return;
    regionFrom_ = std::clamp(from, 0, Length() - 1);
    regionTo_ = std::clamp(to, regionFrom_, Length() - 1);
    region_ = FragmentOf(document_, regionFrom_, regionTo_);
    lengthBefore_ = Length();
    unchangedFront_ = INT_MAX;
    unchangedBack_ = INT_MAX;
    changed_ = false;
    pending_ = Step{};
    pending_.typing = typing;
    pending_.anchorBefore = anchor;
    pending_.caretBefore = caret;
}

void UndoHistory::EndUserEdit(int caret) {
    if (depth_ == 0 || --depth_ > 0 || !changed_)
        return;
    const QTextDocumentFragment region = std::move(region_);
    region_ = QTextDocumentFragment();
    const int removedLength = lengthBefore_ - unchangedBack_ - unchangedFront_;
    const int addedLength = Length() - unchangedBack_ - unchangedFront_;
    if (unchangedFront_ < regionFrom_ || unchangedFront_ + removedLength > regionTo_ ||
        removedLength < 0 || addedLength < 0) {
        Clear(); // what was there before is not known: no step may be undone past this edit
        return;
    }
    Step step = pending_;
    step.position = unchangedFront_;
    step.removedLength = removedLength;
    step.addedLength = addedLength;
    step.caretAfter = caret;
    if (removedLength > 0)
        step.removed = PartOf(region, unchangedFront_ - regionFrom_, removedLength);
    Record(std::move(step));
}

void UndoHistory::Record(Step step) {
    redo_.clear();
    if (!undo_.empty()) {
        Step& last = undo_.back();
        // Typing on where the last typing ended continues it, as long as no line break comes.
        const bool continues =
            last.typing && step.typing && step.removedLength == 0 &&
            last.position + last.addedLength == step.position &&
            !FragmentOf(document_, step.position, step.position + step.addedLength)
                 .toPlainText()
                 .contains(QChar('\n'));
        if (continues) {
            last.addedLength += step.addedLength;
            last.caretAfter = step.caretAfter;
            return;
        }
    }
    undo_.push_back(std::move(step));
    if (undo_.size() > Depth)
        undo_.erase(undo_.begin());
}

void UndoHistory::Changed(int position, int removed, int added) {
    if (applying_)
        return;
    if (depth_ == 0) {
        ProgramEdit(position, removed, added);
        return;
    }
    changed_ = true;
    const int lengthBefore = Length() - added + removed;
    unchangedFront_ = std::min(unchangedFront_, position);
    unchangedBack_ = std::min(unchangedBack_, lengthBefore - position - removed);
}

// The program's edit is moved in front of the history: steps behind it move, and a step it
// overlaps can no longer be undone, nor can anything older.
void UndoHistory::ProgramEdit(int position, int removed, int added) {
    if (removed == added)
        return; // a format change, or text of the same length: nothing moves
    text::RebaseSteps(undo_, position, removed, added, &Step::addedLength, &Step::removedLength);
    // Redo steps, the next one first: their ranges are those of the text they would replace.
    text::RebaseSteps(redo_, position, removed, added, &Step::removedLength, &Step::addedLength);
}

QTextDocumentFragment UndoHistory::Replace(int position, int length,
                                           const QTextDocumentFragment& with) {
    applying_ = true;
    QTextCursor cursor(document_);
    cursor.beginEditBlock();
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
    QTextDocumentFragment was(cursor);
    cursor.removeSelectedText();
    if (!with.isEmpty())
        cursor.insertFragment(with);
    cursor.endEditBlock();
    applying_ = false;
    return was;
}

bool UndoHistory::Undo(QTextCursor& cursor) {
    if (undo_.empty())
        return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    step.added = Replace(step.position, step.addedLength, step.removed);
    const int end = Length() - 1;
    cursor.setPosition(std::clamp(step.anchorBefore, 0, end));
    cursor.setPosition(std::clamp(step.caretBefore, 0, end), QTextCursor::KeepAnchor);
    redo_.push_back(std::move(step));
    return true;
}

bool UndoHistory::Redo(QTextCursor& cursor) {
    if (redo_.empty())
        return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    step.removed = Replace(step.position, step.removedLength, step.added);
    cursor.setPosition(std::clamp(step.caretAfter, 0, Length() - 1));
    step.typing = false; // a redone step is not typed on
    undo_.push_back(std::move(step));
    return true;
}

} // namespace views
