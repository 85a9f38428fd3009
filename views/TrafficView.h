#pragma once
// The receive view and the search output: a rich-text view whose text is kept line by line
// (LineStore) and of which only the rows on screen are laid out and drawn.
//
// A device that sends for hours fills the view with long lines and auto clear cuts them at the
// top, hundreds of times an hour. Each line is its own allocation, so a cut frees what it removes
// and the lines that stay are never copied or touched; a screen of rows is laid out per paint
// however long the lines are (an unwrapped line is laid out only around the columns shown).
//
// It behaves as the editors do (RichEdit): caret and selection by mouse and keys, copy, cut,
// paste and drag, the user's typing with undo and redo, word wrap, files in and out, and the
// insertion attributes of IRichEdit.
//
// Threads: GUI thread only.

#include "text/LineStore.h"
#include "text/RichEditApi.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QString>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

class QTimer;

namespace views {} // namespace views
namespace text {
class LineHistory;
} // namespace text
namespace views {

// The formats of line `line` of a store for a text layout of its characters from..from+count.
QList<QTextLayout::FormatRange> LineFormats(const text::LineStore& store, int line, int from,
                                            int count);

class TrafficView : public QAbstractScrollArea, public text::IRichEdit {
    Q_OBJECT
public:
    explicit TrafficView(QWidget* parent = nullptr);
    ~TrafficView() override;

    void MoveCaretToEnd() override;
    void SetCaretPosition(int position) override;
    int CaretPosition() const override { return caret_; }
    int CaretLine() const override;
    int CaretColumn() const override;
    void Select(int from, int length) override;
    bool HasSelection() const override { return anchor_ != caret_; }
    int SelectionStart() const override { return std::min(anchor_, caret_); }
    int SelectionLength() const override { return std::abs(caret_ - anchor_); }
    std::u16string SelectedText() const override;
    void SetSelectionColor(text::ColorRef color) override;

    void SetInsertionColor(text::ColorRef color) override;
    void SetInsertionFont(std::string_view name, bool bold, bool italic, bool underline) override;
    void InsertAtCaret(std::u16string_view text) override;
    void BeginBatch() override;
    void EndBatch() override;

    int LineCount() const override { return store_.LineCount(); }
    int LineStart(int line) const override { return store_.LineStart(line); }
    std::u16string LineText(int line) const override;
    int TextLength() const override { return store_.TextLength(); }
    std::u16string Text() const override;
    void DeleteRange(int from, int to) override;
    void DeleteTextBefore(int to) override;
    void Clear() override;
    void SetChangeObserver(ChangeObserver observer) override { observer_ = std::move(observer); }

    bool HasFocus() const override { return hasFocus(); }
    void SetBackgroundColor(text::ColorRef color) override;
    bool WordWrap() const override { return wrap_; }
    void SetWordWrap(bool wrap) override;

    std::string SaveToBytes() const override;
    // Read as text::LogTextReader reads a file: false also when the text was too large to load
    // whole.
    bool LoadFromBytes(std::string_view bytes, bool asRtf) override;
    // Replaces the text by one built apart (a file read in pieces): a program edit, after which
    // the caret is at the start, the view at the top and there is nothing to undo.
    void AdoptText(text::LineStore&& text);
    bool PlainTextMode() const override { return plainTextMode_; }
    void SetPlainTextMode(bool on) override { plainTextMode_ = on; }

    // The first occurrence of `what` at or after `from`, within one line, or -1. Without
    // matchCase letters match in either case.
    int Find(const QString& what, int from, bool matchCase) const;

    // The user's edits can be undone and redone (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z); the program's
    // edits are not recorded and leave the user's history standing where they do not touch it.
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // With pacing on, lines the program adds show at most every PaintIntervalMs; the first
    // lines after a quiet spell show at once.
    void SetPaintPacing(bool on) { pacing_ = on; }
    static constexpr int PaintIntervalMs = 25;

    // 0-based number of the line at the top of the view.
    int FirstVisibleLine() const { return topLine_; }

    // The whole text with breaks as '\n'; setPlainText replaces it (a program edit).
    QString toPlainText() const;
    void setPlainText(const QString& text);

    // The text as it is kept, for readers that walk it line by line (printing, find all).
    const text::LineStore& Store() const { return store_; }

signals:
    // Every change of the text: characters removed and added at `position` (a change of
    // colour reports its range as removed and added again).
    void ContentsChange(int position, int removed, int added);
    // Select (or SetCaretPosition) put the caret or the selection somewhere else.
    void CaretPlaced();

public:
    // Runs right after the view has taken a mouse press, with the caret where the press put it.
    std::function<void()> OnMousePressed;

    // The position under a point of the viewport (nearest character boundary).
    int PositionAt(QPoint point) const;
    // The rectangle of the viewport the caret at `position` is drawn in.
    QRect CaretRect(int position) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Three lines a wheel notch (WheelNotches.h).
    void wheelEvent(QWheelEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Input (TrafficViewInput.cpp).
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One line laid out for the screen: the whole line, or (unwrapped, long lines) the columns
    // from..from+length around those shown.
    struct Laid {
        std::unique_ptr<QTextLayout> layout;
        int from = 0;
        int rows = 1;
    };

    // Layout (TrafficViewLayout.cpp).
    const Laid& LayOut(int line) const;
    int RowsOf(int line) const;
    int VisibleRows() const;
    void Forget(const text::LineStore::Change& change);
    void UpdateScrollBars();
    void EnsureCaretVisible();
    void ScrollToLine(int line, int row);
    // The line and the row within it at a height of the viewport.
    std::pair<int, int> RowAt(int y) const;
    int LineTop(int line) const; // viewport y of a line's first row (may be off screen)
    void FontChanged();

    // Edits.
    void MoveTo(int position, bool keepAnchor);
    text::LineStore::StyleId InsertionStyle();
    void ResetInsertionStyle();
    void ProgramChanged();
    void StartOver();
    void ScheduleUpdate();
    // Replaces the selection by `text` as a user edit (recorded for undo); breaks in `text` may
    // be "\r\n", '\r' or '\n'.
    void UserInsert(const QString& text, bool typing = false);
    void UserRemove(int from, int to);
    void Copy() const;
    void CutSelection();
    void Paste();
    QString SelectionForCopy() const;
    void StartDrag();
    int WordStart(int position) const;
    int WordEnd(int position) const;
    int RowStep(int position, int rows) const;
    int RowStart(int position) const;
    int RowEnd(int position) const;
    void StartBlink();

    text::LineStore store_;
    std::unique_ptr<text::LineHistory> history_;
    int caret_ = 0;
    int anchor_ = 0;
    text::CharStyle insertion_;
    text::LineStore::StyleId insertionId_ = 0;
    bool insertionInterned_ = true;
    bool wrap_ = false;
    bool plainTextMode_ = false;
    bool pacing_ = false;
    int batchDepth_ = 0;
    bool changedInBatch_ = false;
    bool scrollPending_ = false;
    bool pacedScroll_ = false; // scrolls made to follow the program's edits
    bool caretShown_ = true;
    int preferredX_ = -1; // where Up and Down keep the caret, in the text's x (unscrolled)

    int topLine_ = 0;
    int topRow_ = 0; // rows of the top line above the view (wrapped lines)
    int rowHeight_ = 1;
    double charWidth_ = 1;
    int margin_ = 4;
    mutable std::unordered_map<int, Laid> laid_;
    mutable int widest_ = -1;   // longest line in characters; -1: count again
    mutable int laidWidth_ = 0; // widest unwrapped line laid out since then, in pixels
    int changes_ = 0;           // edits of the text so far
    ChangeObserver observer_;   // SetChangeObserver

    QBasicTimer blink_;
    QBasicTimer dragScroll_;
    QElapsedTimer sincePaint_;
    QTimer* paintRelease_ = nullptr;
    QPoint pressAt_;
    bool pressInSelection_ = false;
    bool selecting_ = false;
    int wheelAngle_ = 0;
};

} // namespace views
