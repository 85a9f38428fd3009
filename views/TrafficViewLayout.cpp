// What the traffic view shows: lines laid out for the screen, scrolling and the caret's place.

#include "views/RichEdit.h"
#include "views/TrafficView.h"
#include "views/Utf16Text.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace views {

namespace {

// Unwrapped lines longer than this are laid out only around the columns shown, in slices that
// start at a multiple of SliceStep and reach SliceExtra columns past the screen's width.
constexpr int LongLine = 1024;
constexpr int SliceStep = 256;
constexpr int SliceExtra = 2 * SliceStep;

} // namespace

QList<QTextLayout::FormatRange> LineFormats(const text::LineStore& store, int line, int from,
                                            int count) {
    QList<QTextLayout::FormatRange> formats;
    for (const text::LineStore::Run& run : store.LineRuns(line)) {
        const int a = std::max(run.from, from) - from;
        const int b = std::min(run.to, from + count) - from;
        if (a >= b)
            continue;
        const text::CharStyle& style = store.Style(run.style);
        QTextCharFormat format;
        format.setForeground(RichEdit::ToQColor(style.color));
        if (!style.font.empty())
            format.setFontFamilies(
                {RichEdit::ResolveFontFamily(QString::fromStdString(style.font))});
        if (style.bold)
            format.setFontWeight(QFont::Bold);
        if (style.italic)
            format.setFontItalic(true);
        if (style.underline)
            format.setFontUnderline(true);
        formats.append({a, b - a, format});
    }
    return formats;
}

void TrafficView::FontChanged() {
    const QFontMetricsF metrics(font());
    rowHeight_ = std::max(1, int(std::ceil(metrics.lineSpacing())));
    charWidth_ = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('0')));
    laid_.clear();
    UpdateScrollBars();
    viewport()->update();
}

int TrafficView::VisibleRows() const {
    return std::max(1, viewport()->height() / rowHeight_);
}

const TrafficView::Laid& TrafficView::LayOut(int line) const {
    const int length = store_.LineLength(line);
    int from = 0;
    int count = length;
    if (!wrap_ && length > LongLine) {
        const int shown = int(viewport()->width() / charWidth_) + 1;
        const int first = int(std::max(0, horizontalScrollBar()->value() - margin_) / charWidth_);
        from = std::min(first / SliceStep * SliceStep, length);
        count = std::min(length - from, shown + SliceExtra);
    }
    auto found = laid_.find(line);
    if (found != laid_.end() && found->second.from == from &&
        found->second.layout->text().size() == count)
        return found->second;

    const std::u16string_view text =
        store_.LineText(line).substr(std::size_t(from), std::size_t(count));
    Laid laid;
    laid.from = from;
    laid.layout = std::make_unique<QTextLayout>(ToQString(text), font());
    QTextOption option;
    option.setWrapMode(wrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(8 * charWidth_);
    laid.layout->setTextOption(option);
    laid.layout->setFormats(LineFormats(store_, line, from, count));
    const qreal width =
        wrap_ ? std::max<qreal>(charWidth_, viewport()->width() - 2 * margin_) : 1e7;
    laid.layout->beginLayout();
    int rows = 0;
    for (QTextLine row = laid.layout->createLine(); row.isValid();
         row = laid.layout->createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, rows * rowHeight_));
        ++rows;
    }
    laid.layout->endLayout();
    laid.rows = std::max(rows, 1);
    // Tabs and glyphs wider than a column make a line wider than its characters tell.
    if (!wrap_ && from == 0)
        laidWidth_ =
            std::max(laidWidth_, int(std::ceil(laid.layout->lineAt(0).naturalTextWidth())));
    // Only what is on screen is kept: a screen's lines, and the caret's.
    if (laid_.size() > std::size_t(2 * VisibleRows() + 8))
        laid_.clear();
    return laid_[line] = std::move(laid);
}

int TrafficView::RowsOf(int line) const {
    return wrap_ ? LayOut(line).rows : 1;
}

// Lines from the edit on were replaced or moved: their layouts go, and the longest line is
// counted again when lines went away.
void TrafficView::Forget(const text::LineStore::Change& change) {
    // The replaced lines' layouts go; those of the lines after them move with them.
    // Traffic appended at the end moves no line: the common case renumbers nothing.
    const int shift = change.linesAdded - change.linesRemoved;
    const int after = change.line + change.linesRemoved;
    bool moves = false;
    for (auto it = laid_.begin(); it != laid_.end();) {
        if (it->first >= change.line && it->first < after) {
            it = laid_.erase(it);
        } else {
            moves = moves || (shift != 0 && it->first >= after);
            ++it;
        }
    }
    if (moves) {
        std::unordered_map<int, Laid> moved;
        for (auto& [line, laid] : laid_)
            moved.emplace(line < after ? line : line + shift, std::move(laid));
        laid_ = std::move(moved);
    }
    if (widest_ >= 0) {
        if (change.linesRemoved > 1 || change.removed > 0)
            widest_ = -1;
        else
            for (int n = change.line; n < change.line + change.linesAdded; ++n)
                widest_ = std::max(widest_, store_.LineLength(n));
    }
    if (change.line + change.linesRemoved <= topLine_) {
        topLine_ = std::max(0, topLine_ + shift);
    } else if (change.line < topLine_ || (change.line == topLine_ && shift != 0)) {
        topLine_ = std::min(change.line, LineCount() - 1);
        topRow_ = 0;
    }
    topLine_ = std::clamp(topLine_, 0, LineCount() - 1);
}

void TrafficView::UpdateScrollBars() {
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int rows = VisibleRows();
    int last = LineCount() - 1;
    if (wrap_) {
        // The top line of the last screen.
        for (int filled = RowsOf(last); last > 0 && filled + RowsOf(last - 1) <= rows; --last)
            filled += RowsOf(last - 1);
    } else {
        last = std::max(0, LineCount() - rows);
    }
    const QSignalBlocker blockV(vertical);
    vertical->setRange(0, last);
    vertical->setPageStep(rows);
    vertical->setSingleStep(1);
    vertical->setValue(topLine_);
    topLine_ = vertical->value();
    if (wrap_) {
        const QSignalBlocker blockH(horizontal);
        horizontal->setRange(0, 0);
        return;
    }
    if (widest_ < 0) {
        widest_ = 0;
        laidWidth_ = 0;
        for (int n = 0; n < LineCount(); ++n)
            widest_ = std::max(widest_, store_.LineLength(n));
    }
    const int content =
        std::max(int(std::ceil(widest_ * charWidth_)), laidWidth_) + 2 * margin_ + 1;
    horizontal->setRange(0, std::max(0, content - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(int(charWidth_) * 4);
}

void TrafficView::scrollContentsBy(int dx, int dy) {
    if (dy != 0) {
        topLine_ = verticalScrollBar()->value();
        topRow_ = 0;
    }
    if (dx != 0 && !wrap_) {
        // Slices of long lines follow the columns shown.
        laid_.clear();
    }
    viewport()->update();
}

void TrafficView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (wrap_)
        laid_.clear();
    UpdateScrollBars();
}

void TrafficView::ScrollToLine(int line, int row) {
    line = std::clamp(line, 0, LineCount() - 1);
    topRow_ = std::max(0, row);
    topLine_ = line;
    // On the last screen of wrapped lines the top line may lie past the bar's maximum while
    // rows of it are scrolled away: the bar shows its end.
    const QSignalBlocker block(verticalScrollBar());
    verticalScrollBar()->setValue(std::min(line, verticalScrollBar()->maximum()));
    if (pacedScroll_)
        ScheduleUpdate();
    else
        viewport()->update();
}

std::pair<int, int> TrafficView::RowAt(int y) const {
    int top = -topRow_ * rowHeight_;
    for (int n = topLine_; n < LineCount(); ++n) {
        const int rows = RowsOf(n);
        if (y < top + rows * rowHeight_ || n == LineCount() - 1)
            return {n, std::clamp((y - top) / rowHeight_, 0, rows - 1)};
        top += rows * rowHeight_;
    }
    return {LineCount() - 1, 0};
}

int TrafficView::LineTop(int line) const {
    const int limit = viewport()->height() + rowHeight_;
    int y = -topRow_ * rowHeight_;
    if (line >= topLine_) {
        for (int n = topLine_; n < line; ++n) {
            y += RowsOf(n) * rowHeight_;
            if (y > limit)
                return y + (line - n - 1) * rowHeight_;
        }
        return y;
    }
    for (int n = topLine_ - 1; n >= line; --n) {
        y -= RowsOf(n) * rowHeight_;
        if (y < -limit)
            return y - (n - line) * rowHeight_;
    }
    return y;
}

int TrafficView::PositionAt(QPoint point) const {
    const auto [line, row] = RowAt(point.y());
    const Laid& laid = LayOut(line);
    const QTextLine text = laid.layout->lineAt(row);
    const qreal x = point.x() - (margin_ - horizontalScrollBar()->value() + laid.from * charWidth_);
    return store_.LineStart(line) + laid.from + text.xToCursor(x);
}

QRect TrafficView::CaretRect(int position) const {
    const int line = store_.LineOf(position);
    const int column = position - store_.LineStart(line);
    const Laid& laid = LayOut(line);
    const int left = margin_ - horizontalScrollBar()->value();
    const int inLayout = column - laid.from;
    if (inLayout < 0 || inLayout > laid.layout->text().size()) {
        // Outside the slice laid out (an unwrapped long line): the fixed pitch tells.
        return QRect(int(left + column * charWidth_), LineTop(line), 1, rowHeight_);
    }
    const QTextLine row = laid.layout->lineForTextPosition(inLayout);
    const qreal x = left + laid.from * charWidth_ + row.cursorToX(inLayout);
    return QRect(int(x), LineTop(line) + row.lineNumber() * rowHeight_, 1, rowHeight_);
}

void TrafficView::EnsureCaretVisible() {
    const int line = store_.LineOf(caret_);
    int row = 0;
    if (wrap_) {
        const Laid& laid = LayOut(line);
        const QTextLine at = laid.layout->lineForTextPosition(caret_ - store_.LineStart(line));
        row = at.isValid() ? at.lineNumber() : 0;
    }
    const int rows = VisibleRows();
    if (line < topLine_ || (line == topLine_ && row < topRow_)) {
        ScrollToLine(line, row);
    } else {
        // Rows from the top of the view down to the caret's, counted only as far as a screen.
        int below = -topRow_;
        for (int n = topLine_; n < line && below <= rows; ++n)
            below += RowsOf(n);
        below += row;
        if (below >= rows) {
            // The caret's row becomes the last one shown.
            int top = line;
            int topRow = row;
            int filled = 1;
            while (filled < rows) {
                if (topRow > 0) {
                    --topRow;
                } else if (top > 0) {
                    --top;
                    topRow = RowsOf(top) - 1;
                } else {
                    break;
                }
                ++filled;
            }
            ScrollToLine(top, topRow);
        }
    }
    if (wrap_)
        return;
    // Sideways: the caret's column in sight, with a few columns around it.
    QScrollBar* horizontal = horizontalScrollBar();
    const int value = horizontal->value();
    const int x = CaretRect(caret_).x() + value;
    const int width = viewport()->width();
    if (x < value || x > value + width - int(charWidth_)) {
        if (x > horizontal->maximum() + width)
            UpdateScrollBars();
        horizontal->setValue(x < value ? std::max(0, x - width / 4) : x - width * 3 / 4);
    }
}

} // namespace views
