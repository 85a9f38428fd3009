/*
 * Shows the text of a line store, keeping the caret, selection, insertion style and scroll
 * position itself and painting only from the top line down to the view's lower edge. A change in
 * the store comes back through OnChange, which passes it to the undo history before the signal and
 * the observer. Program edits end in ProgramChanged, which puts off scrolling and painting to one
 * queued pass, and ScheduleUpdate spaces the paints. Replacing the whole text ends in StartOver
 * instead. Positions are offsets into the whole text; anchor_ and caret_ are the two ends of the
 * selection.
 */
#include "views/TrafficView.h"

#include "text/LineHistory.h"
#include "text/LogTextReader.h"
#include "text/rtf/Rtf.h"
#include "views/RichEdit.h"
#include "views/TrafficViewAccessible.h"
#include "views/Utf16Text.h"
#include "views/WheelNotches.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStringMatcher>
#include <QStyleHints>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace views {

TrafficView::TrafficView(QWidget* parent) : QAbstractScrollArea(parent) {
    InstallTrafficViewAccessibility();
    history_ = std::make_unique<text::LineHistory>(store_);
    // The history must exist before this callback is set, since the callback uses it. Listeners
    // are called last, so that they find the view's own records already up to date with the
    // change.
    store_.OnChange = [this](const text::LineStore::Change& change) {
        ++changes_;
        Forget(change);
        history_->Observe(change);
        emit ContentsChange(change.position, change.removed, change.added);
        if (observer_)
            observer_(change.position, change.removed, change.added);
    };
    RichEdit::SetViewLook(this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAcceptDrops(true);
    // Fires once for a paint that ScheduleUpdate had to put off. It is precise because a coarse
    // timer may drift by some percent, which would blur the paint pace.
    paintRelease_ = new QTimer(this);
    paintRelease_->setSingleShot(true);
    paintRelease_->setTimerType(Qt::PreciseTimer);
    connect(paintRelease_, &QTimer::timeout, viewport(), qOverload<>(&QWidget::update));
    FontChanged();
}

TrafficView::~TrafficView() {
    // The callback captures this view, so it is cut off before the members are destroyed.
    store_.OnChange = nullptr;
}

// --- caret and selection ---------------------------------------------------------------------

int TrafficView::CaretLine() const {
    return store_.LineOf(caret_);
}

int TrafficView::CaretColumn() const {
    // 0-based: the distance of the caret from the start of its line.
    return caret_ - store_.LineStart(CaretLine());
}

void TrafficView::MoveCaretToEnd() {
    SetCaretPosition(TextLength());
}

void TrafficView::SetCaretPosition(int position) {
    Select(position, 0);
}

// A negative length puts the caret before the anchor: Select(10, -4) gives anchor 10 and caret 6.
// Out-of-range values are clamped to the text.
void TrafficView::Select(int from, int length) {
    const int size = TextLength();
    const int anchor = std::clamp(from, 0, size);
    // The sum is made in long long because a huge length would overflow an int: from 5 with the
    // largest int in a text of 20 ends at 20.
    const int end = int(std::clamp<long long>((long long)anchor + length, 0, size));
    if (anchor == anchor_ && end == caret_) {
        // Already there (the pump puts the caret at the end before every line): only the
        // insertion attributes go back to those of the text before the caret.
        ResetInsertionStyle();
        return;
    }
    const bool hadSelection = HasSelection();
    anchor_ = anchor;
    caret_ = end;
    preferredX_ = -1;
    ResetInsertionStyle();
    EnsureCaretVisible();
    // Without focus no caret is drawn, so a repaint is needed only if a selection was or is now
    // showing.
    if (hadSelection || HasSelection() || hasFocus())
        viewport()->update();
    emit CaretPlaced();
}

// With keepAnchor the selection stretches from the old anchor to the new position; otherwise it
// collapses. Unlike Select this does not emit CaretPlaced, and it restarts the blink.
void TrafficView::MoveTo(int position, bool keepAnchor) {
    caret_ = std::clamp(position, 0, TextLength());
    if (!keepAnchor)
        anchor_ = caret_;
    preferredX_ = -1;
    ResetInsertionStyle();
    EnsureCaretVisible();
    StartBlink();
    viewport()->update();
}

std::u16string TrafficView::SelectedText() const {
    return store_.Text(anchor_, caret_);
}

QString TrafficView::SelectionForCopy() const {
    // Breaks are asked for as '\n' here, while SelectedText takes the store's default.
    return ToQString(store_.Text(anchor_, caret_, u'\n'));
}

// With a selection only the colour of its characters changes, and each keeps its font and style.
// Without one the call goes to SetInsertionColor, which calls back only when there is a selection,
// so the two cannot loop.
void TrafficView::SetSelectionColor(text::ColorRef color) {
    if (!HasSelection()) {
        SetInsertionColor(color);
        return;
    }
    store_.Restyle(anchor_, caret_, [color](const text::CharStyle& style) {
        text::CharStyle changed = style;
        changed.color = color;
        return changed;
    });
    viewport()->update();
}

// --- insertion ---------------------------------------------------------------------------------

void TrafficView::ResetInsertionStyle() {
    const int size = TextLength();
    // New text continues the style of the character before the caret: at position 7 that is
    // character 6. At position 0 it is the first character, and an empty text uses style 0.
    insertionId_ = size == 0 ? 0 : store_.StyleAt(caret_ > 0 ? caret_ - 1 : 0);
    insertion_ = store_.Style(insertionId_);
    insertionInterned_ = true;
}

// Interning waits until text is really inserted, so setting a colour and then a font adds one
// style to the store, not two.
text::LineStore::StyleId TrafficView::InsertionStyle() {
    if (!insertionInterned_) {
        insertionId_ = store_.Intern(insertion_);
        insertionInterned_ = true;
    }
    return insertionId_;
}

void TrafficView::SetInsertionColor(text::ColorRef color) {
    if (insertion_.color != color) {
        insertion_.color = color;
        insertionInterned_ = false;
    }
    if (HasSelection())
        SetSelectionColor(color);
}

void TrafficView::SetInsertionFont(std::string_view name, bool bold, bool italic, bool underline) {
    insertion_.font = std::string(name);
    insertion_.bold = bold;
    insertion_.italic = italic;
    insertion_.underline = underline;
    insertionInterned_ = false;
    if (!HasSelection())
        return;
    const text::CharStyle wanted = insertion_;
    store_.Restyle(anchor_, caret_, [&wanted](const text::CharStyle& style) {
        text::CharStyle changed = wanted;
        // A font change over a selection of several colours must leave each colour as it is.
        changed.color = style.color;
        return changed;
    });
    viewport()->update();
}

// Typed over a selection, the text replaces it; an empty text returns early and leaves the
// selection alone. The insertion style is not reset afterwards, so the next insert goes on in the
// same colour and font.
void TrafficView::InsertAtCaret(std::u16string_view text) {
    if (text.empty())
        return;
    const text::LineStore::StyleId style = InsertionStyle();
    const int from = SelectionStart();
    if (HasSelection())
        store_.Remove(from, from + SelectionLength());
    // Measured after the removal, because taking out a selection that spans a break joins lines
    // and changes the length.
    const int line = store_.LineOf(from);
    const int lineEnd = store_.LineStart(line) + store_.LineLength(line);
    const std::size_t lineLength = std::size_t(store_.LineLength(line));
    // Traffic comes prepared already: it goes into the store without a copy.
    if (text::richtext::InsertsAsGiven(text, lineLength, from == lineEnd))
        caret_ = anchor_ = store_.Insert(from, text, style);
    else
        caret_ = anchor_ = store_.Insert(
            from, text::richtext::PrepareInsert(text, lineLength, from == lineEnd), style);
    ProgramChanged();
}

void TrafficView::BeginBatch() {
    ++batchDepth_;
}

void TrafficView::EndBatch() {
    // Batches nest and only the outermost end shows the changes. An end without a beginning is
    // ignored, so the depth never goes below zero.
    if (batchDepth_ > 0 && --batchDepth_ == 0 && changedInBatch_) {
        changedInBatch_ = false;
        ProgramChanged();
    }
}

// The program's edits (traffic, cuts) are shown once per pass of the event loop: the scroll
// bars are set, the caret brought into sight and the paint asked for at the pace set.
void TrafficView::ProgramChanged() {
    if (batchDepth_ > 0) {
        changedInBatch_ = true;
        return;
    }
    // One queued call covers all edits made before it runs: a hundred inserts in one pass of the
    // event loop cause a single update.
    if (scrollPending_)
        return;
    scrollPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared first, so that an edit made from here on queues a pass of its own.
            scrollPending_ = false;
            UpdateScrollBars();
            // The scroll that follows the caret is drawn at the paint pace too.
            pacedScroll_ = true;
            EnsureCaretVisible();
            pacedScroll_ = false;
            ScheduleUpdate();
        },
        Qt::QueuedConnection);
}

// With pacing on, paints asked for from here are at least PaintIntervalMs apart, counted from the
// last paintEvent. If that was 5 ms ago, the timer waits for the interval less 5 ms; if nothing
// was painted yet, the update is asked for at once.
void TrafficView::ScheduleUpdate() {
    if (!pacing_) {
        viewport()->update();
        return;
    }
    if (paintRelease_->isActive())
        return;
    const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : PaintIntervalMs;
    if (since >= PaintIntervalMs)
        viewport()->update();
    else
        paintRelease_->start(int(PaintIntervalMs - since));
}

// --- lines and text ----------------------------------------------------------------------------

std::u16string TrafficView::LineText(int line) const {
    return std::u16string(store_.LineText(line));
}

std::u16string TrafficView::Text() const {
    return store_.Text(0, TextLength());
}

QString TrafficView::toPlainText() const {
    return ToQString(store_.Text(0, TextLength(), u'\n'));
}

void TrafficView::setPlainText(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    LoadFromBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())), false);
}

void TrafficView::DeleteRange(int from, int to) {
    store_.Remove(from, to);
    ProgramChanged();
    // The ends may come in either order, and the caret goes to the lower one. Clamping uses the
    // length after the removal: cutting 15..20 from a text of 20 leaves the caret at 15.
    SetCaretPosition(std::min(std::clamp(from, 0, TextLength()), std::clamp(to, 0, TextLength())));
}

// A cut at a line start removes whole lines: the lines that stay are not touched.
void TrafficView::DeleteTextBefore(int to) {
    to = std::clamp(to, 0, TextLength());
    const int line = store_.LineOf(to);
    if (store_.LineStart(line) == to)
        store_.RemoveLinesBefore(line);
    else
        store_.Remove(0, to);
    // The old caret may lie beyond the shortened text, so it is brought into range before anything
    // uses it.
    caret_ = anchor_ = std::clamp(caret_, 0, TextLength());
    ProgramChanged();
    MoveCaretToEnd();
}

void TrafficView::Clear() {
    store_.Clear();
    StartOver();
}

// After the text was replaced: no history, the caret at the start and the view at the top.
void TrafficView::StartOver() {
    // Done after the text was replaced, so a step recorded for the replacement itself goes as
    // well; older steps would refer to positions in text that is gone.
    history_->Clear();
    caret_ = anchor_ = 0;
    ResetInsertionStyle();
    topLine_ = topRow_ = 0;
    UpdateScrollBars();
    viewport()->update();
}

void TrafficView::SetBackgroundColor(text::ColorRef color) {
    QPalette p = palette();
    // paintEvent draws no background of its own: the viewport is filled from the palette's Base
    // colour.
    p.setColor(QPalette::Base, RichEdit::ToQColor(color));
    setPalette(p);
}

void TrafficView::SetWordWrap(bool wrap) {
    if (wrap == wrap_)
        return;
    wrap_ = wrap;
    // Cached layouts hold rows broken for the old mode. The top line stays, but its row offset has
    // no meaning once the rows change.
    laid_.clear();
    topRow_ = 0;
    horizontalScrollBar()->setValue(0);
    UpdateScrollBars();
    EnsureCaretVisible();
    viewport()->update();
}

// --- files -------------------------------------------------------------------------------------

std::string TrafficView::SaveToBytes() const {
    if (plainTextMode_)
        return text::richtext::EncodeUtf8(store_.Text(0, TextLength(), u'\n'));
    rtf::Document doc;
    // RTF counts in half points, so 10 points become 20. A font sized in pixels reports -1 and
    // leaves the document's default size.
    if (const int size = font().pointSize(); size > 0)
        doc.fontSizeHalfPoints = size * 2;
    for (int n = 0; n < LineCount(); ++n) {
        rtf::Paragraph& paragraph = doc.paragraphs.emplace_back();
        const std::u16string_view text = store_.LineText(n);
        // Run bounds count from the start of the line, not of the text.
        for (const text::LineStore::Run& run : store_.LineRuns(n)) {
            const text::CharStyle& style = store_.Style(run.style);
            paragraph.runs.push_back(rtf::Run{
                std::u16string(text.substr(std::size_t(run.from), std::size_t(run.to - run.from))),
                {text::RedOf(style.color), text::GreenOf(style.color), text::BlueOf(style.color)},
                style.bold,
                style.italic,
                style.underline});
        }
    }
    return rtf::Write(doc);
}

// The bytes are read into a store of their own, and the view's text is replaced in one go. What
// was read is shown even when the outcome is not Whole; false then tells the caller.
bool TrafficView::LoadFromBytes(std::string_view bytes, bool asRtf) {
    text::LineStore text;
    text::LogTextReader reader(text, asRtf);
    if (!reader.Feed(bytes, true))
        reader.Feed(bytes, true);
    AdoptText(std::move(text));
    return reader.Result() == text::LogTextReader::Outcome::Whole;
}

void TrafficView::AdoptText(text::LineStore&& text) {
    store_.Adopt(std::move(text));
    StartOver();
}

// --- find --------------------------------------------------------------------------------------

int TrafficView::Find(const QString& what, int from, bool matchCase) const {
    if (what.isEmpty())
        return -1;
    const QStringMatcher matcher(what, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    from = std::clamp(from, 0, TextLength());
    // Searching line by line means a match never spans a break. Only the first line starts at an
    // offset: from 12 in a line starting at 10 gives 2, and later lines give 0.
    for (int n = store_.LineOf(from); n < LineCount(); ++n) {
        const int start = store_.LineStart(n);
        const qsizetype at =
            matcher.indexIn(QStringView(store_.LineText(n)), std::max(0, from - start));
        if (at >= 0)
            return start + int(at);
    }
    return -1;
}

// --- undo --------------------------------------------------------------------------------------

bool TrafficView::Undo() {
    int anchor = 0, caret = 0;
    if (!history_->Undo(anchor, caret))
        return false;
    // The anchor is set first because MoveTo keeps it, which restores the selection as well as the
    // caret. The scroll bars must fit the changed text before the caret is scrolled into sight.
    anchor_ = std::clamp(anchor, 0, TextLength());
    UpdateScrollBars();
    MoveTo(caret, true);
    return true;
}

bool TrafficView::Redo() {
    int anchor = 0, caret = 0;
    if (!history_->Redo(anchor, caret))
        return false;
    anchor_ = std::clamp(anchor, 0, TextLength());
    UpdateScrollBars();
    MoveTo(caret, true);
    return true;
}

bool TrafficView::CanUndo() const {
    return history_->CanUndo();
}

bool TrafficView::CanRedo() const {
    return history_->CanRedo();
}

// --- paint -------------------------------------------------------------------------------------

void TrafficView::paintEvent(QPaintEvent* event) {
    sincePaint_.start();
    QPainter painter(viewport());
    const QRect clip = event->rect();
    const int selFrom = SelectionStart();
    const int selTo = selFrom + SelectionLength();
    const QPalette& pal = palette();
    QTextCharFormat selected;
    selected.setBackground(pal.brush(QPalette::Highlight));
    selected.setForeground(pal.brush(QPalette::HighlightedText));
    const int height = viewport()->height();
    const int left = margin_ - horizontalScrollBar()->value();
    // Rows of the top line that are scrolled off lie above the view: with topRow_ 2 and rows of 16
    // pixels, drawing starts at -32.
    int y = -topRow_ * rowHeight_;
    for (int n = topLine_; n < LineCount() && y < height; ++n) {
        const Laid& laid = LayOut(n);
        // A layout may begin inside its line, at laid.from, so both the text position and the x
        // origin are shifted by it.
        const int start = store_.LineStart(n) + laid.from;
        const int length = laid.layout->text().size();
        const QPointF origin(left + laid.from * charWidth_, y);
        const int bottom = y + laid.rows * rowHeight_;
        if (bottom >= clip.top() && y <= clip.bottom()) {
            QList<QTextLayout::FormatRange> selections;
            // The selection is cut to the layout's own range: 95..130 over a layout starting at
            // 100 with 20 characters becomes 0..20.
            const int a = std::max(selFrom - start, 0);
            const int b = std::min(selTo - start, length);
            if (a < b)
                selections.append({a, b - a, selected});
            laid.layout->draw(&painter, origin, selections, clip);
            // A selected break shows as a blank's width after the line's last row.
            const int lineEnd = store_.LineStart(n) + store_.LineLength(n);
            if (selFrom <= lineEnd && selTo > lineEnd && start + length == lineEnd) {
                const QTextLine last = laid.layout->lineAt(laid.layout->lineCount() - 1);
                painter.fillRect(QRectF(origin.x() + last.naturalTextWidth(),
                                        y + (laid.rows - 1) * rowHeight_, charWidth_, rowHeight_),
                                 pal.brush(QPalette::Highlight));
            }
            if (caretShown_ && hasFocus() && caret_ >= start && caret_ <= start + length &&
                store_.LineOf(caret_) == n)
                laid.layout->drawCursor(&painter, origin, caret_ - start, 1);
        }
        y = bottom;
    }
}

void TrafficView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink_.timerId()) {
        caretShown_ = !caretShown_;
        // Only the caret's strip is repainted, a pixel wider on each side, as a blink changes
        // nothing else.
        viewport()->update(CaretRect(caret_).adjusted(-1, 0, 1, 0));
        return;
    }
    if (event->timerId() == dragScroll_.timerId()) {
        // A mouse held still outside the view sends no moves, so its place is read on each tick.
        // Only the caret follows it; the anchor stays and the selection grows.
        const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
        if (at.y() < 0)
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (at.y() > viewport()->height())
            verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        caret_ = PositionAt(at);
        viewport()->update();
        return;
    }
    QAbstractScrollArea::timerEvent(event);
}

void TrafficView::StartBlink() {
    // The caret starts in its visible phase, so it can be seen right after a move. The flash time
    // covers a full on and off cycle, hence the half: 1000 ms gives a switch every 500. At zero or
    // less it stays on without blinking.
    caretShown_ = true;
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TrafficView::focusInEvent(QFocusEvent* event) {
    StartBlink();
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void TrafficView::focusOutEvent(QFocusEvent* event) {
    blink_.stop();
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void TrafficView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FontChanged();
    QAbstractScrollArea::changeEvent(event);
}

// Tab types a tab; the focus moves on with Ctrl+Tab (see keyPressEvent).
bool TrafficView::focusNextPrevChild(bool) {
    return false;
}

void TrafficView::wheelEvent(QWheelEvent* event) {
    // An event that ScrollByNotches does not take is left to the base class.
    if (!ScrollByNotches(verticalScrollBar(), event, wheelAngle_))
        QAbstractScrollArea::wheelEvent(event);
}

} // namespace views
