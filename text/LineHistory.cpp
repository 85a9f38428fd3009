/*
 * Records user edits of a LineStore as steps, and undoes or redoes a step by swapping its removed
 * and added text in the store. Undo and Redo move the step between two queues, both with the next
 * one to apply at the back. The store's changes have to reach Observe, which skips those made
 * under the flag that Apply holds and shifts the recorded steps for the others.
 */
#include "text/LineHistory.h"

#include "text/HistoryRebase.h"

#include <algorithm>

namespace text {

namespace {

// Marks the store's changes within its lifetime as the history's own.
class Applying {
public:
    explicit Applying(bool& flag) : flag_(flag) { flag_ = true; }
    ~Applying() { flag_ = false; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
};

} // namespace

LineHistory::LineHistory(LineStore& store) : store_(store) {}

void LineHistory::Clear() {
    undo_.clear();
    redo_.clear();
}

int LineHistory::Replace(int from, int to, std::u16string_view text, LineStore::StyleId style,
                         bool typing, int anchorBefore, int caretBefore) {
    const int length = store_.TextLength();
    from = std::clamp(from, 0, length);
    to = std::clamp(to, 0, length);
    if (from > to)
        std::swap(from, to);
    // Nothing would change, so no step is recorded and the redo steps survive.
    if (from == to && text.empty())
        return from;
    Step step;
    step.position = from;
    step.removedLength = to - from;
    step.addedLength = int(text.size());
    // Kept relative to the step, so that the selection follows when a program edit moves it: a
    // backspace from caret 2 has from = 1 and stores a caret of 1.
    step.anchorBefore = anchorBefore - from;
    step.caretBefore = caretBefore - from;
    step.typing = typing && text.find(u'\n') == std::u16string_view::npos;
    step.removed = Apply(from, step.removedLength,
                         LineStore::Piece{std::u16string(text), {{0, step.addedLength, style}}});
    Record(std::move(step));
    return from + int(text.size());
}

void LineHistory::Record(Step step) {
    redo_.clear();
    if (!undo_.empty()) {
        Step& last = undo_.back();
        // Typing on where the last typing ended continues it (neither holds a break).
        if (last.typing && step.typing && step.removedLength == 0 &&
            last.position + last.addedLength == step.position) {
            // Only the length grows, because the typed text is in the store and Undo fetches it
            // from there: a typed at 4 and b at 5 become one step at 4 with length 2.
            last.addedLength += step.addedLength;
            return;
        }
    }
    undo_.push_back(std::move(step));
    if (undo_.size() > Depth)
        undo_.pop_front();
}

void LineHistory::Observe(const LineStore::Change& change) {
    if (applying_ || change.removed == change.added)
        return;
    // Traffic appended at the end lies behind every step and moves none: no need to walk them.
    if (change.removed == 0 && change.position + change.added == store_.TextLength())
        return;
    // An undo step's range holds its added text now and its removed text once undone. Cutting 10
    // characters at the top moves a step from 30 to 20.
    RebaseSteps(undo_, change.position, change.removed, change.added, &Step::addedLength,
                &Step::removedLength);
    // Redo steps hold the text they would replace.
    RebaseSteps(redo_, change.position, change.removed, change.added, &Step::removedLength,
                &Step::addedLength);
}

LineStore::Piece LineHistory::Apply(int position, int length, const LineStore::Piece& with) {
    // The flag stays up through both store calls: Observe would otherwise take their notifications
    // for program edits and shift or drop the remaining steps.
    const Applying applying(applying_);
    LineStore::Piece was = store_.Copy(position, position + length);
    store_.Remove(position, position + length);
    store_.Insert(position, with);
    return was;
}

bool LineHistory::Undo(int& anchor, int& caret) {
    if (undo_.empty())
        return false;
    Step step = std::move(undo_.back());
    undo_.pop_back();
    step.added = Apply(step.position, step.addedLength, step.removed);
    step.removed = {}; // back in the store
    // The selection may have reached beyond the step's own text, so the result is held within what
    // the store has now.
    const int end = store_.TextLength();
    anchor = std::clamp(step.position + step.anchorBefore, 0, end);
    caret = std::clamp(step.position + step.caretBefore, 0, end);
    redo_.push_back(std::move(step));
    return true;
}

bool LineHistory::Redo(int& anchor, int& caret) {
    if (redo_.empty())
        return false;
    Step step = std::move(redo_.back());
    redo_.pop_back();
    step.removed = Apply(step.position, step.removedLength, step.added);
    step.added = {};     // back in the store
    step.typing = false; // a redone step is not typed on
    caret = anchor = step.position + step.addedLength;
    undo_.push_back(std::move(step));
    return true;
}

} // namespace text
