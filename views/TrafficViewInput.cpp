// The traffic view's keyboard, mouse, clipboard and drag and drop. The user's edits go through
// the view's history, so they can be undone; the caret moves as in any editor.

#include "text/LineHistory.h"
#include "views/EditKeys.h"
#include "views/TrafficView.h"
#include "views/Utf16Text.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace views {

namespace {

// Looks at one UTF-16 unit at a time, so half of a surrogate pair is not a word character. Word
// moves and the double click share this rule.
bool IsWordCharacter(char16_t c) {
    return c == u'_' || QChar(c).isLetterOrNumber();
}

} // namespace

// --- edits -------------------------------------------------------------------------------------

void TrafficView::UserInsert(const QString& text, bool typing) {
    const std::u16string prepared = text::richtext::PrepareInsert(text.toStdU16String(), 0, false);
    const int from = SelectionStart();
    const int to = from + SelectionLength();
    // Returning here keeps an edit that changes nothing out of the history. Empty text with a
    // selection goes on, because it deletes the selection.
    if (prepared.empty() && from == to)
        return;
    const text::LineStore::StyleId style = InsertionStyle();
    // The arguments are evaluated before the assignment, so the history receives the anchor and
    // caret from before the edit; the position it returns then collapses the selection.
    caret_ = anchor_ = history_->Replace(from, to, prepared, style, typing, anchor_, caret_);
    preferredX_ = -1;
    // The bars are updated before the caret is brought into view, since a scroll bar clamps what
    // it is given to its current range.
    UpdateScrollBars();
    EnsureCaretVisible();
    StartBlink();
    viewport()->update();
}

void TrafficView::UserRemove(int from, int to) {
    from = std::clamp(from, 0, TextLength());
    to = std::clamp(to, 0, TextLength());
    // Backspace at the start of the text and Delete at its end arrive here with equal ends and
    // leave no trace in the history.
    if (from == to)
        return;
    // Callers pass anchor and caret in whichever order they lie, so the caret goes to the lower of
    // the two: anchor 9 and caret 4 leave it at 4.
    const int low = std::min(from, to);
    history_->Replace(from, to, u"", InsertionStyle(), false, anchor_, caret_);
    caret_ = anchor_ = low;
    preferredX_ = -1;
    ResetInsertionStyle();
    UpdateScrollBars();
    EnsureCaretVisible();
    StartBlink();
    viewport()->update();
}

void TrafficView::Copy() const {
    // Without a selection the clipboard keeps what it had.
    if (HasSelection())
        QGuiApplication::clipboard()->setText(SelectionForCopy());
}

void TrafficView::CutSelection() {
    if (!HasSelection())
        return;
    // Has to come before the removal, which takes the selected text out of the store.
    Copy();
    UserRemove(anchor_, caret_);
}

void TrafficView::Paste() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText())
        UserInsert(data->text());
}

// --- caret movement ----------------------------------------------------------------------------

int TrafficView::WordStart(int position) const {
    // Goes back over separators first, then over the word before them: in "ab, cd" column 4 leads
    // to 0. The search stays within the line, so column 0 returns the position unchanged.
    const int line = store_.LineOf(position);
    const int start = store_.LineStart(line);
    const std::u16string_view text = store_.LineText(line);
    int column = position - start;
    while (column > 0 && !IsWordCharacter(text[std::size_t(column - 1)]))
        --column;
    while (column > 0 && IsWordCharacter(text[std::size_t(column - 1)]))
        --column;
    return start + column;
}

int TrafficView::WordEnd(int position) const {
    // Mirrors WordStart but ends where the next word begins: in "ab, cd" column 1 passes the "b",
    // then the comma and blank, and stops at 4. It goes no further than the end of the line.
    const int line = store_.LineOf(position);
    const int start = store_.LineStart(line);
    const std::u16string_view text = store_.LineText(line);
    int column = position - start;
    const int length = int(text.size());
    while (column < length && IsWordCharacter(text[std::size_t(column)]))
        ++column;
    while (column < length && !IsWordCharacter(text[std::size_t(column)]))
        ++column;
    return start + column;
}

int TrafficView::RowStart(int position) const {
    const int line = store_.LineOf(position);
    const int start = store_.LineStart(line);
    if (!wrap_)
        return start;
    // Only unwrapped lines are laid out in part, so a wrapped layout starts at column 0 and needs
    // no offset added.
    const Laid& laid = LayOut(line);
    return start + laid.layout->lineForTextPosition(position - start).textStart();
}

int TrafficView::RowEnd(int position) const {
    const int line = store_.LineOf(position);
    const int start = store_.LineStart(line);
    if (!wrap_)
        return start + store_.LineLength(line);
    const Laid& laid = LayOut(line);
    const QTextLine row = laid.layout->lineForTextPosition(position - start);
    // A row starting at 10 with 8 characters ends at 18, but when another row follows, 18 is
    // already that row's first position, so the caret is put at 17.
    const int end = row.textStart() + row.textLength();
    // A wrapped row ends before the blank it was wrapped at, except the line's last row.
    return start + (row.lineNumber() + 1 < laid.rows ? std::max(row.textStart(), end - 1) : end);
}

// The position `rows` rows above (negative) or below the caret's, at the column the caret keeps
// while it goes up and down.
int TrafficView::RowStep(int position, int rows) const {
    const QRect at = CaretRect(position);
    // The kept column is an x of the text, not of the screen: the view may scroll sideways.
    const int x = preferredX_ >= 0 ? preferredX_ - horizontalScrollBar()->value() : at.x();
    int line = store_.LineOf(position);
    int row = 0;
    if (wrap_) {
        const Laid& laid = LayOut(line);
        row = laid.layout->lineForTextPosition(position - store_.LineStart(line)).lineNumber();
    }
    // Walks one screen row at a time, through the rows of a wrapped line before leaving it. Going
    // up from row 0 of a line enters the line above at its last row: two rows up into a line of
    // three rows ends in its row 1. Running out of rows returns the start of the text, or below,
    // its end.
    for (; rows < 0; ++rows) {
        if (row > 0) {
            --row;
        } else if (line > 0) {
            --line;
            row = RowsOf(line) - 1;
        } else {
            return 0;
        }
    }
    for (; rows > 0; --rows) {
        if (row + 1 < RowsOf(line)) {
            ++row;
        } else if (line + 1 < LineCount()) {
            ++line;
            row = 0;
        } else {
            return TextLength();
        }
    }
    const Laid& laid = LayOut(line);
    // Viewport x of the first column laid out, which for a long unwrapped line is not column 0.
    // With margin 4, scroll 100, from 50 and characters 8 wide it is 4 - 100 + 400 = 304.
    const qreal left = margin_ - horizontalScrollBar()->value() + laid.from * charWidth_;
    const int column = laid.layout->lineAt(row).xToCursor(x - left);
    // The layout counts columns from laid.from, so that is added back to get a column of the line.
    return store_.LineStart(line) + laid.from + column;
}

// Tries the keys in a fixed order: shared editing keys, clipboard and select all, caret moves,
// then deletion and typing. Each match returns, so a combination taken early does not reach the
// later tests.
void TrafficView::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const EditKey shared = EditKeyOf(*event);
    if (shared == EditKey::FocusNext || shared == EditKey::FocusPrevious) {
        // The qualified call goes past the view's own override of focusNextPrevChild straight to
        // the QWidget behaviour.
        QWidget::focusNextPrevChild(shared == EditKey::FocusNext);
        return;
    }
    if (shared == EditKey::Undo) {
        Undo();
        return;
    }
    if (shared == EditKey::Redo) {
        Redo();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutSelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        Paste();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The anchor is set first because MoveTo with true leaves it in place and moves just the
        // caret.
        anchor_ = 0;
        MoveTo(TextLength(), true);
        return;
    }

    // Moves, each with the key that extends the selection instead.
    const int page = VisibleRows();
    const auto next = [this](int p) { return std::min(p + 1, TextLength()); };
    const auto previous = [](int p) { return std::max(p - 1, 0); };
    const int position = caret_;
    // Text positions start at 0, so -1 can mark that no move key has matched yet.
    int target = -1;
    bool keepsX = false;
    bool select = false;
    const std::pair<QKeySequence::StandardKey, QKeySequence::StandardKey> simple[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
    };
    // The index into the table selects the case below, so the pairs and the case numbers must stay
    // in the same order.
    for (std::size_t i = 0; i < std::size(simple) && target < 0; ++i) {
        const bool moves = event->matches(simple[i].first);
        if (!moves && !event->matches(simple[i].second))
            continue;
        select = !moves;
        switch (i) {
        case 0:
            // Without Shift, a selection collapses to its end rather than moving past it.
            target =
                !select && HasSelection() ? SelectionStart() + SelectionLength() : next(position);
            break;
        case 1:
            target = !select && HasSelection() ? SelectionStart() : previous(position);
            break;
        case 2:
            // Unlike the single-character moves, word moves start from the caret even when a
            // selection is about to collapse.
            target = WordEnd(position);
            break;
        case 3:
            target = WordStart(position);
            break;
        case 4:
            target = RowStart(position);
            break;
        case 5:
            target = RowEnd(position);
            break;
        case 6:
            target = 0;
            break;
        case 7:
            target = TextLength();
            break;
        default: {
            // Entries 8 and 9 are one row down and up, 10 and 11 a page down and up.
            const int rows = i == 8 ? 1 : i == 9 ? -1 : i == 10 ? page : -page;
            // Only the first vertical move of a series records x. The scroll value is added
            // because the kept x belongs to the text, and RowStep subtracts it again.
            if (preferredX_ < 0)
                preferredX_ = CaretRect(position).x() + horizontalScrollBar()->value();
            target = RowStep(position, rows);
            keepsX = true;
            // For a page the view is scrolled along with the caret, so in unwrapped text the caret
            // keeps its height on the screen, apart from the ends of the text.
            if (i >= 10)
                verticalScrollBar()->setValue(verticalScrollBar()->value() + rows);
            break;
        }
        }
    }
    if (target >= 0) {
        // The kept x is carried across MoveTo and restored after vertical moves only. That way
        // Down through a short line comes back to the original column on the next long one.
        const int x = preferredX_;
        MoveTo(target, select);
        if (keepsX)
            preferredX_ = x;
        return;
    }

    // Edits.
    const int key = event->key();
    const bool word = modifiers.testFlag(Qt::ControlModifier);
    if (key == Qt::Key_Backspace) {
        // A selection takes precedence: Ctrl widens the deletion to a word only when nothing is
        // selected.
        if (HasSelection())
            UserRemove(anchor_, caret_);
        else
            UserRemove(word ? WordStart(position) : previous(position), position);
        return;
    }
    if (key == Qt::Key_Delete) {
        if (HasSelection())
            UserRemove(anchor_, caret_);
        else
            UserRemove(position, word ? WordEnd(position) : next(position));
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        UserInsert(QStringLiteral("\n"));
        return;
    }
    const QString text = event->text();
    // Key events can carry control characters as text; these are kept out, with tab as the
    // exception, and so is text typed with Ctrl, Alt or Meta held.
    const bool printable =
        !text.isEmpty() && (text[0].isPrint() || text[0] == u'\t') &&
        !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable) {
        // Only a single printable character is marked as typing; a tab or a longer text is passed
        // as an ordinary edit.
        UserInsert(text, text.size() == 1 && text[0].isPrint());
        return;
    }
    // An ignored key event is passed on by Qt to the parent widget.
    event->ignore();
}

void TrafficView::inputMethodEvent(QInputMethodEvent* event) {
    // Only the commit string is read, so an event that carries just a composition in progress
    // leaves the text alone.
    if (!event->commitString().isEmpty())
        UserInsert(event->commitString());
    event->accept();
}

QVariant TrafficView::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method is given the caret's line as surrounding text, so the cursor and anchor
    // positions below are counted from the start of that line.
    const int line = store_.LineOf(caret_);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return CaretRect(caret_);
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return caret_ - store_.LineStart(line);
    case Qt::ImAnchorPosition:
        // The anchor may be on another line and is then held to the nearer end of this one: for a
        // line at 100 with 20 characters, anchor 90 reports 0 and anchor 150 reports 20.
        return std::clamp(anchor_ - store_.LineStart(line), 0, store_.LineLength(line));
    case Qt::ImSurroundingText:
        return ToQString(store_.LineText(line));
    case Qt::ImCurrentSelection:
        return SelectionForCopy();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// --- mouse -------------------------------------------------------------------------------------

void TrafficView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int at = PositionAt(event->position().toPoint());
    pressAt_ = event->position().toPoint();
    // A press on selected text may be the start of a drag, so caret and selection stay until a
    // move or the release decides. The end is exclusive: with 5..9 selected, 8 is inside and 9
    // starts a new selection. Shift always extends.
    pressInSelection_ = HasSelection() && at >= SelectionStart() &&
                        at < SelectionStart() + SelectionLength() &&
                        !event->modifiers().testFlag(Qt::ShiftModifier);
    selecting_ = !pressInSelection_;
    if (!pressInSelection_)
        MoveTo(at, event->modifiers().testFlag(Qt::ShiftModifier));
    preferredX_ = -1;
    if (OnMousePressed)
        OnMousePressed();
}

void TrafficView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (pressInSelection_) {
        if ((at - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared before the drag starts, because StartDrag returns only after the drag is
            // over and a later release must not treat the press as a click.
            pressInSelection_ = false;
            StartDrag();
        }
        return;
    }
    if (!selecting_)
        return;
    // Only the caret follows the pointer; the anchor stays where the press put it, which is what
    // extends the selection.
    caret_ = PositionAt(at);
    const bool outside = at.y() < 0 || at.y() > viewport()->height();
    // A pointer resting above or below the view sends no more move events, so a 50 ms timer takes
    // over. It is not restarted while active, since each restart would put off the next tick.
    if (outside && !dragScroll_.isActive())
        dragScroll_.start(50, this);
    else if (!outside)
        dragScroll_.stop();
    EnsureCaretVisible();
    viewport()->update();
}

void TrafficView::mouseReleaseEvent(QMouseEvent* event) {
    dragScroll_.stop();
    // The press on the selection never became a drag, so it was a plain click and now places the
    // caret, dropping the selection.
    if (pressInSelection_)
        MoveTo(PositionAt(event->position().toPoint()), false);
    pressInSelection_ = false;
    selecting_ = false;
    // Platforms with a separate selection clipboard, such as X11, get the selected text for
    // pasting with the middle button; elsewhere this does nothing.
    if (HasSelection() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(SelectionForCopy(), QClipboard::Selection);
}

// A double click selects the word under the pointer.
void TrafficView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int at = PositionAt(event->position().toPoint());
    const int line = store_.LineOf(at);
    const std::u16string_view text = store_.LineText(line);
    const int start = store_.LineStart(line);
    // Both ends start at the pointer and grow outwards over word characters. Between two
    // separators neither moves, and the result is a caret without a selection.
    int from = at - start;
    int to = from;
    while (from > 0 && IsWordCharacter(text[std::size_t(from - 1)]))
        --from;
    while (to < int(text.size()) && IsWordCharacter(text[std::size_t(to)]))
        ++to;
    anchor_ = start + from;
    MoveTo(start + to, true);
    // Pointer moves before the button is released then leave the selected word as it is.
    selecting_ = false;
}

// --- drag and drop -----------------------------------------------------------------------------

void TrafficView::StartDrag() {
    auto* data = new QMimeData;
    data->setText(SelectionForCopy());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The range and the change count are taken before exec, which handles events until the drop
    // and so lets the text and the selection change meanwhile.
    const int from = SelectionStart();
    const int to = from + SelectionLength();
    const int changes = changes_;
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // Moved into another control or program: the text leaves the view (a move within the view
    // is done by the drop, which reports a copy). Traffic that came or went while the drag was
    // under way moved the text: then it stays rather than something else going.
    if (done == Qt::MoveAction && changes_ == changes)
        UserRemove(from, to);
}

void TrafficView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TrafficView::dragMoveEvent(QDragMoveEvent* event) {
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    const QRect was = CaretRect(caret_);
    viewport()->update(was.adjusted(-1, 0, 1, 0));
}

// A drop inside the view moves the selection to where the mouse is; text from elsewhere is
// inserted there.
void TrafficView::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasText())
        return;
    int at = PositionAt(event->position().toPoint());
    // Read before the selection is removed below.
    const QString text = event->mimeData()->text();
    const bool fromHere = event->source() == this;
    // Dropping the selection onto itself, either edge included, would change nothing, so the drop
    // is refused.
    if (fromHere && at >= SelectionStart() && at <= SelectionStart() + SelectionLength()) {
        event->ignore();
        return;
    }
    if (fromHere && event->dropAction() == Qt::MoveAction) {
        const int from = SelectionStart();
        const int length = SelectionLength();
        UserRemove(from, from + length);
        // Text behind the removed range moves up by its length: with 5..9 moved to 20, the
        // insertion goes to 16.
        if (at > from)
            at -= length;
        event->setDropAction(Qt::CopyAction); // the source has nothing left to remove
    }
    // UserInsert replaces whatever is selected, so the selection must be collapsed at the drop
    // point first; otherwise a copy dragged within the view would overwrite its own source.
    caret_ = anchor_ = std::clamp(at, 0, TextLength());
    // Comes after the caret is placed and before UserInsert, which takes its style from
    // InsertionStyle.
    ResetInsertionStyle();
    UserInsert(text);
    event->accept();
    setFocus();
}

} // namespace views
