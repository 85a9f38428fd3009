#pragma once
// The send editor: a rich-text edit the user types into, with per-character colours and styles
// kept in the document's character formats, undo of its own, and the rich-text interface the
// engine writes checksums and echoes through. The receive view and the search output, which
// hold traffic rather than typing, are TrafficView.
//
// Threads: GUI thread only.

#include "text/RichEditApi.h"

#include <QPlainTextEdit>
#include <QTextCursor>

#include <functional>

class QTextCharFormat;

namespace views {

class UndoHistory;

class RichEdit : public QPlainTextEdit, public text::IRichEdit {
    Q_OBJECT
public:
    explicit RichEdit(QWidget* parent = nullptr);

    void MoveCaretToEnd() override;
    void SetCaretPosition(int position) override;
    int CaretPosition() const override;
    int CaretLine() const override;
    int CaretColumn() const override;
    void Select(int from, int length) override;
    bool HasSelection() const override;
    int SelectionStart() const override;
    int SelectionLength() const override;
    std::u16string SelectedText() const override;
    void SetSelectionColor(text::ColorRef color) override;

    void SetInsertionColor(text::ColorRef color) override;
    void SetInsertionFont(std::string_view name, bool bold, bool italic, bool underline) override;
    void InsertAtCaret(std::u16string_view text) override;
    void BeginBatch() override;
    void EndBatch() override;

    int LineCount() const override;
    int LineStart(int line) const override;
    std::u16string LineText(int line) const override;
    int TextLength() const override;
    std::u16string Text() const override;
    void DeleteRange(int from, int to) override;
    void DeleteTextBefore(int to) override;
    void Clear() override;

    bool HasFocus() const override;
    void SetBackgroundColor(text::ColorRef color) override;
    bool WordWrap() const override;
    void SetWordWrap(bool wrap) override;

    std::string SaveToBytes() const override;
    bool LoadFromBytes(std::string_view bytes, bool asRtf) override;
    bool PlainTextMode() const override;
    void SetPlainTextMode(bool on) override;

    // The rich edit's own forward search: the position of the first occurrence of `what` at or
    // after `from`, within one line, or -1. Without matchCase letters match in either case.
    int Find(const QString& what, int from, bool matchCase) const;

    // The user's edits can be undone and redone (Ctrl+Z, Ctrl+Y or Ctrl+Shift+Z); the
    // program's edits are not recorded and leave the user's history standing where they do not
    // touch it. False when there was nothing to undo or redo.
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;

    // Replaces characters from..to with `text` (breaks as '\n') as the user would, one step of
    // the history, the caret after it (assistive technology editing for the user).
    void ReplaceForUser(int from, int to, const QString& text);

    // 0-based number of the first line shown at the top of the view.
    int FirstVisibleLine() const;

    static QColor ToQColor(text::ColorRef color);
    static text::ColorRef ToColorRef(const QColor& color);
    // The text views' font (Courier New or the system's fixed-pitch family, not shaped) and a
    // selection that stays visible without focus.
    static void SetViewLook(QWidget* view);
    // `name` when that font is installed, else the system's fixed-pitch family.
    static QString ResolveFontFamily(const QString& name);

    // Runs right after the view has taken a mouse press, while the caret is where the press put
    // it: a drag's later moves must not shift what the press reports.
    std::function<void()> OnMousePressed;

protected:
    // One notch (120 eighths of a degree, summed from high-resolution wheels) scrolls exactly
    // three lines, whatever the desktop's wheel setting.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The ways the user edits the text, each recorded as one step of the history. Tab types a
    // tab; Ctrl+Tab and Ctrl+Shift+Tab leave the view for the next or the previous control, so
    // the keyboard reaches the controls around an editor.
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Brackets one edit of the user's (see UndoHistory::BeginUserEdit); `also` is a position
    // the edit may reach besides the selection (a drop), or -1.
    class UserEdit {
    public:
        UserEdit(RichEdit& view, bool typing, int also = -1);
        ~UserEdit();
        UserEdit(const UserEdit&) = delete;
        UserEdit& operator=(const UserEdit&) = delete;

    private:
        RichEdit& view_;
    };

    // Inserts `text` (breaks as '\n') at `cursor`, starting new paragraphs in the plain block
    // format.
    static void InsertPrepared(QTextCursor& cursor, const std::u16string& text,
                               const QTextCharFormat& format);
    // Runs a removal outside the edit block a batch holds open.
    void OutsideBatch(const std::function<void()>& edit);

    int wheelAngle_ = 0;
    bool scrollPending_ = false;
    int batchDepth_ = 0;
    QTextCursor batchCursor_; // holds the document's edit block open during a batch
    bool plainTextMode_ = false;
    UndoHistory* history_ = nullptr; // owned by the document
};

} // namespace views
