#pragma once
// The undo and redo history of a rich-text view, kept beside the document instead of by it. The
// user's edits are recorded; the program's edits (traffic appended to the receive view, cuts,
// checksums written into the send editor, loads) are not, and they do not cost the user the
// history he built: a program edit moves the recorded steps that lie behind it, and only a step
// it overlaps (and every older one) can no longer be undone. The document's own history cannot do
// that: switching it off for a program edit empties it, and leaving it on would keep every
// traffic line in memory and let Ctrl+Z take traffic back out of the view.
//
// Threads: GUI thread only.

#include <QObject>
#include <QTextDocumentFragment>

#include <vector>

class QTextCursor;
class QTextDocument;

namespace views {

class UndoHistory : public QObject {
    Q_OBJECT
public:
    // The document's own undo must be off; the history follows its changes from now on.
    explicit UndoHistory(QTextDocument* document);

    // Brackets a user edit that changes the document only inside [from, to) (positions before
    // the edit); typing marks a key that inserts a character, which joins the step before when
    // it continues it. Brackets nest; the outermost pair makes one step. An edit that reaches
    // outside its range cannot be recorded and ends the history.
    void BeginUserEdit(int from, int to, bool typing, int anchor, int caret);
    void EndUserEdit(int caret);

    // Take back or redo the newest step; false when there is none. The caret (and a selection
    // the step replaced) is put into `cursor`.
    bool Undo(QTextCursor& cursor);
    bool Redo(QTextCursor& cursor);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Clear();

    // Steps kept; the oldest go first.
    static constexpr std::size_t Depth = 1000;

private:
    // One user edit: at `position`, `removed` (removedLength characters) became addedLength
    // characters (`added`, filled in when the step is undone).
    struct Step {
        int position = 0;
        QTextDocumentFragment removed;
        int removedLength = 0;
        QTextDocumentFragment added;
        int addedLength = 0;
        int anchorBefore = 0;
        int caretBefore = 0;
        int caretAfter = 0;
        bool typing = false;
    };

    void Changed(int position, int removed, int added);
    // Rebases the history onto a program edit made now.
    void ProgramEdit(int position, int removed, int added);
    void Record(Step step);
    // Replaces [position, position + length) by `with`, unrecorded; returns what was there.
    QTextDocumentFragment Replace(int position, int length, const QTextDocumentFragment& with);
    int Length() const;

    QTextDocument* document_;
    std::vector<Step> undo_; // oldest first
    std::vector<Step> redo_; // the next to redo last
    bool applying_ = false;

    // The user edit in progress.
    int depth_ = 0;
    int regionFrom_ = 0;
    int regionTo_ = 0;
    QTextDocumentFragment region_;
    int lengthBefore_ = 0;
    int unchangedFront_ = 0; // characters at the start no change touched
    int unchangedBack_ = 0;  // characters at the end no change touched
    bool changed_ = false;
    Step pending_;
};

} // namespace views
