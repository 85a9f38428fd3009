#include "views/RichEdit.h"

#include "text/rtf/Rtf.h"
#include "views/PlainTextEditAccessible.h"
#include "views/UndoHistory.h"
#include "views/Utf16Text.h"
#include "views/WheelNotches.h"

#include <QFontDatabase>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QStringMatcher>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>

namespace views {

namespace {

std::u16string ToU16(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          std::size_t(text.size()));
}

// Block separators come out of Qt as U+2029; the view's text shows them as '\r'.
std::u16string WithBreaksAsCr(const QString& text) {
    std::u16string out = ToU16(text);
    std::replace(out.begin(), out.end(), u'\u2029', u'\r');
    return out;
}

} // namespace

RichEdit::RichEdit(QWidget* parent) : QPlainTextEdit(parent) {
    // The view keeps the history itself (UndoHistory.h); the document keeps none, so the
    // program's edits neither pile up in it nor empty the user's history.
    document()->setUndoRedoEnabled(false);
    history_ = new UndoHistory(document());
    SetViewLook(this);
    InstallPlainTextEditAccessibility();
}

void RichEdit::SetViewLook(QWidget* view) {
    QFont font(ResolveFontFamily(QStringLiteral("Courier New")));
    // Traffic is plain Latin text in a fixed-pitch font: shaping it (ligatures, kerning) changes
    // nothing on screen and costs most of the time a busy view spends laying out lines.
    font.setStyleHint(QFont::Monospace, QFont::PreferNoShaping);
    font.setPointSizeF(view->font().pointSizeF());
    view->setFont(font);
    // The selection stays visible while another control (the search box, a dialog) has focus.
    QPalette p = view->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    view->setPalette(p);
}

QColor RichEdit::ToQColor(text::ColorRef color) {
    return QColor(text::RedOf(color), text::GreenOf(color), text::BlueOf(color));
}

text::ColorRef RichEdit::ToColorRef(const QColor& color) {
    return text::MakeColorRef(uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue()));
}

QString RichEdit::ResolveFontFamily(const QString& name) {
    static QHash<QString, QString> resolved;
    auto found = resolved.constFind(name);
    if (found != resolved.constEnd())
        return *found;
    QString family = QFontDatabase::families().contains(name, Qt::CaseInsensitive)
                         ? name
                         : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    resolved.insert(name, family);
    return family;
}

void RichEdit::MoveCaretToEnd() {
    SetCaretPosition(TextLength());
}

void RichEdit::SetCaretPosition(int position) {
    Select(position, 0);
}

int RichEdit::CaretPosition() const {
    return textCursor().position();
}

int RichEdit::CaretLine() const {
    return textCursor().blockNumber();
}

int RichEdit::CaretColumn() const {
    const QTextCursor cursor = textCursor();
    return cursor.positionInBlock();
}

void RichEdit::Select(int from, int length) {
    const int size = TextLength();
    const int anchor = std::clamp(from, 0, size);
    const int end = int(std::clamp<long long>((long long)anchor + length, 0, size));
    QTextCursor cursor = textCursor();
    if (anchor == end && !cursor.hasSelection() && cursor.position() == end) {
        // Already there (the pump puts the caret at the end before every line): only the
        // insertion attributes go back to those of the text before the caret, and the view
        // is not scrolled again.
        QTextCursor probe(document());
        probe.setPosition(end);
        setCurrentCharFormat(probe.charFormat());
        return;
    }
    cursor.setPosition(anchor);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool RichEdit::HasSelection() const {
    return textCursor().hasSelection();
}

int RichEdit::SelectionStart() const {
    return textCursor().selectionStart();
}

int RichEdit::SelectionLength() const {
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

std::u16string RichEdit::SelectedText() const {
    const QTextCursor cursor = textCursor();
    return WithBreaksAsCr(cursor.selectedText());
}

void RichEdit::SetSelectionColor(text::ColorRef color) {
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    else
        mergeCurrentCharFormat(format);
}

void RichEdit::SetInsertionColor(text::ColorRef color) {
    QTextCharFormat format;
    format.setForeground(ToQColor(color));
    mergeCurrentCharFormat(format);
}

void RichEdit::SetInsertionFont(std::string_view name, bool bold, bool italic, bool underline) {
    QTextCharFormat format;
    format.setFontFamilies(
        QStringList{ResolveFontFamily(QString::fromUtf8(name.data(), qsizetype(name.size())))});
    format.setFontStyleStrategy(QFont::PreferNoShaping);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    mergeCurrentCharFormat(format);
}

// `text` holds breaks as '\n' only (see text::richtext::PrepareInsert).
void RichEdit::InsertPrepared(QTextCursor& cursor, const std::u16string& text,
                              const QTextCharFormat& format) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(u'\n', start);
        const std::u16string_view piece = std::u16string_view(text).substr(
            start, end == std::u16string::npos ? end : end - start);
        if (!piece.empty())
            cursor.insertText(ToQString(piece), format);
        if (end == std::u16string::npos)
            break;
        cursor.insertBlock(QTextBlockFormat(), format);
        start = end + 1;
    }
}

void RichEdit::InsertAtCaret(std::u16string_view text) {
    if (text.empty())
        return;
    // Scrolling the caret into view after every line would blit the whole view once per line;
    // one scroll per pass of the event loop, ahead of the paint, shows the same.
    if (!scrollPending_) {
        scrollPending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                scrollPending_ = false;
                ensureCursorVisible();
            },
            Qt::QueuedConnection);
    }
    const QTextCharFormat format = currentCharFormat();
    // A second cursor on the caret's position: the caret moves along with the inserted text
    // without the widget scrolling on each change.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    const int lineLength = cursor.block().length() - 1; // without its separator
    const bool atEnd = cursor.positionInBlock() == lineLength;
    InsertPrepared(cursor, text::richtext::PrepareInsert(text, std::size_t(lineLength), atEnd),
                   format);
    cursor.endEditBlock();
    if (textCursor().position() != cursor.position() || textCursor().hasSelection())
        setTextCursor(cursor);
}

// One edit block around the whole batch: the document then reports one change at the end, and
// the view lays out only what it shows instead of every line as it arrives.
void RichEdit::BeginBatch() {
    if (batchDepth_++ > 0)
        return;
    batchCursor_ = QTextCursor(document());
    batchCursor_.beginEditBlock();
}

void RichEdit::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0)
        return;
    batchCursor_.endEditBlock();
    batchCursor_ = QTextCursor();
}

int RichEdit::LineCount() const {
    return document()->blockCount();
}

int RichEdit::LineStart(int line) const {
    if (line < 0)
        return 0;
    if (line >= LineCount())
        return TextLength();
    return document()->findBlockByNumber(line).position();
}

std::u16string RichEdit::LineText(int line) const {
    if (line < 0 || line >= LineCount())
        return {};
    return ToU16(document()->findBlockByNumber(line).text());
}

int RichEdit::TextLength() const {
    return document()->characterCount() - 1;
}

std::u16string RichEdit::Text() const {
    return WithBreaksAsCr(document()->toRawText());
}

void RichEdit::DeleteRange(int from, int to) {
    const int size = TextLength();
    from = std::clamp(from, 0, size);
    to = std::clamp(to, 0, size);
    if (from > to)
        std::swap(from, to);
    OutsideBatch([&] {
        QTextCursor cursor(document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    SetCaretPosition(from);
}

// The document forgets the layout of every line from the top to as far into the remaining text
// as the cut was long: one cut of half a long view would lay out all the rest again, the lines
// on screen included (hundreds of milliseconds for long unwrapped lines). Pieces of at most a
// third of the text, each ending at a line start, leave the lines
// at the bottom as they are; and the caret goes to the end without a trip to the top and back.
void RichEdit::DeleteTextBefore(int to) {
    to = std::clamp(to, 0, TextLength());
    OutsideBatch([&] {
        while (to > 0) {
            const QTextBlock block = document()->findBlock(std::min(to, TextLength() / 3));
            int at = block.position();
            if (at == 0) {
                const QTextBlock next = block.next();
                at = next.isValid() ? next.position() : to;
            }
            at = std::min(at, to);
            QTextCursor cut(document());
            cut.setPosition(at, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
            to -= at;
        }
    });
    MoveCaretToEnd();
}

// The document reports an edit block as one change from its first edited position to its last.
// A cut at the top in the same block as appends at the bottom would be reported as a change of
// the whole view: the layout would be redone for every line, and assistive technology would be
// sent the whole text on every such tick. The cut is reported alone.
void RichEdit::OutsideBatch(const std::function<void()>& edit) {
    const bool inBatch = batchDepth_ > 0;
    if (inBatch)
        batchCursor_.endEditBlock();
    edit();
    if (inBatch)
        batchCursor_.beginEditBlock();
}

void RichEdit::Clear() {
    clear();
    history_->Clear();
}

bool RichEdit::HasFocus() const {
    return hasFocus();
}

void RichEdit::SetBackgroundColor(text::ColorRef color) {
    QPalette p = palette();
    p.setColor(QPalette::Base, ToQColor(color));
    setPalette(p);
}

bool RichEdit::WordWrap() const {
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void RichEdit::SetWordWrap(bool wrap) {
    // The document keeps text, formats, caret and selection; only its layout changes.
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    ensureCursorVisible();
}

std::string RichEdit::SaveToBytes() const {
    if (plainTextMode_) {
        std::u16string text = ToU16(document()->toRawText());
        std::replace(text.begin(), text.end(), u'\u2029', u'\n');
        return text::richtext::EncodeUtf8(text);
    }
    rtf::Document doc;
    if (const int size = font().pointSize(); size > 0)
        doc.fontSizeHalfPoints = size * 2;
    const auto run = [](const QString& text, const QTextCharFormat& format) {
        const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? format.foreground().color()
                                 : QColor(Qt::black);
        return rtf::Run{ToU16(text),
                        {uint8_t(color.red()), uint8_t(color.green()), uint8_t(color.blue())},
                        format.fontWeight() >= QFont::Bold,
                        format.fontItalic(),
                        format.fontUnderline()};
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        rtf::Paragraph& paragraph = doc.paragraphs.emplace_back();
        for (auto it = block.begin(); !it.atEnd(); ++it)
            paragraph.runs.push_back(run(it.fragment().text(), it.fragment().charFormat()));
    }
    return rtf::Write(doc);
}

bool RichEdit::LoadFromBytes(std::string_view bytes, bool asRtf) {
    clear();
    QTextCursor cursor(document());
    bool complete = true;
    {
        cursor.beginEditBlock();
        if (asRtf) {
            const rtf::ReadResult read = rtf::Read(bytes);
            complete = read.complete;
            bool first = true;
            for (const rtf::Paragraph& paragraph : read.document.paragraphs) {
                if (!first)
                    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
                first = false;
                for (const rtf::Run& run : paragraph.runs) {
                    QTextCharFormat format;
                    format.setForeground(QColor(run.color.r, run.color.g, run.color.b));
                    if (run.bold)
                        format.setFontWeight(QFont::Bold);
                    if (run.italic)
                        format.setFontItalic(true);
                    if (run.underline)
                        format.setFontUnderline(true);
                    InsertPrepared(cursor, text::richtext::PrepareInsert(run.text, 0, false),
                                   format);
                }
            }
        } else {
            InsertPrepared(
                cursor,
                text::richtext::PrepareInsert(text::richtext::DecodePlainText(bytes), 0, false),
                QTextCharFormat());
        }
        cursor.endEditBlock();
    }
    SetCaretPosition(0);
    history_->Clear();
    return complete;
}

bool RichEdit::PlainTextMode() const {
    return plainTextMode_;
}

void RichEdit::SetPlainTextMode(bool on) {
    plainTextMode_ = on;
}

// Line by line, so a search from near the end of a long view reads only what lies after it.
int RichEdit::Find(const QString& what, int from, bool matchCase) const {
    if (what.isEmpty())
        return -1;
    // The pattern is prepared once for all the lines.
    const QStringMatcher matcher(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    from = std::clamp(from, 0, TextLength());
    for (QTextBlock block = document()->findBlock(from); block.isValid(); block = block.next()) {
        const qsizetype at = matcher.indexIn(block.text(), std::max(0, from - block.position()));
        if (at >= 0)
            return block.position() + int(at);
    }
    return -1;
}

int RichEdit::FirstVisibleLine() const {
    return firstVisibleBlock().blockNumber();
}

void RichEdit::wheelEvent(QWheelEvent* event) {
    if (!ScrollByNotches(verticalScrollBar(), event, wheelAngle_))
        QPlainTextEdit::wheelEvent(event);
}

} // namespace views
