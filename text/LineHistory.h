#pragma once
// The undo and redo history of a view whose text is kept in a LineStore, kept beside the store.
// The user's edits are recorded; the program's edits (traffic appended, lines cut at the top,
// text written in) are not, and they do not cost the user the history he built: a program edit
// moves the recorded steps that lie behind it, and only a step it overlaps (and every older one)
// can no longer be undone.
//
// A step keeps what it removed (and, once undone, what it added) with its styles, breaks
// included, so an undo brings the colours back with the text.
//
// Threads: the store's (one thread at a time).

#include "text/LineStore.h"

#include <deque>
#include <string_view>

namespace text {

class LineHistory {
public:
    // The history follows the store from now on: every change of the store must be passed to
    // Observe.
    explicit LineHistory(LineStore& store);

    // A user edit: replaces from..to (clamped, either order) by `text` (breaks as '\n') in
    // `style`, as one step of the history. `typing` marks one typed character: it joins the step
    // before when it goes on where that typing ended and neither of them holds a break.
    // anchorBefore/caretBefore are the selection before the edit, which Undo gives back. Returns
    // the position after the inserted text.
    int Replace(int from, int to, std::u16string_view text, LineStore::StyleId style, bool typing,
                int anchorBefore, int caretBefore);

    // Every change of the store. One the history did not make itself is a program edit, and the
    // history is moved in front of it; a change that keeps the length (a restyle) moves nothing.
    void Observe(const LineStore::Change& change);

    // Take back or redo the newest step; false when there is none. anchor and caret receive the
    // selection to show: the one before the step (Undo), the caret after it (Redo).
    bool Undo(int& anchor, int& caret);
    bool Redo(int& anchor, int& caret);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Clear();

    // Steps kept; the oldest go first.
    static constexpr std::size_t Depth = 1000;

private:
    // One user edit: at `position`, removedLength characters became addedLength characters (the
    // caret after it stands at their end). What is not in the store is kept: the removed piece
    // while the step can be undone, the added piece while it can be redone.
    struct Step {
        int position = 0;
        int removedLength = 0;
        int addedLength = 0;
        LineStore::Piece removed;
        LineStore::Piece added;
        // The selection before the step, from `position`: it moves with the step.
        int anchorBefore = 0;
        int caretBefore = 0;
        bool typing = false;
    };

    void Record(Step step);
    // Replaces `length` characters at `position` by `with`, unrecorded; returns what was there.
    LineStore::Piece Apply(int position, int length, const LineStore::Piece& with);

    LineStore& store_;
    std::deque<Step> undo_; // oldest first
    std::deque<Step> redo_; // the next to redo last
    bool applying_ = false;
};

} // namespace text
