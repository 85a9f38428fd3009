/*
 * Shows built pages as sheets of paper in one scrolling column and keeps track of the current
 * page. Sheet size follows from paper and zoom, sheet positions from the scroll bars, so new
 * pages, a new zoom or a resize first recompute the scroll ranges and then settle the current
 * page. Moving a scroll bar ends in scrollContentsBy, which repaints and picks the page again.
 * Listeners hear of it through Changed.
 */
#include "tools/PreviewPanel.h"

#include "tools/PageBuilder.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Room around and between the sheets, in view pixels.
constexpr int Gap = 16;
constexpr qreal ViewDotsPerInch = 96;

} // namespace

PreviewPanel::PreviewPanel(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("previewPanel");
    setAccessibleName("Print preview");
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

// Keeps the pointer, not a copy. Pages and paper must be set before the scroll ranges, which are
// computed from them. Changed may come twice, once from UpdateCurrentPage.
void PreviewPanel::SetPages(const PageBuilder* pages, const QPageLayout& paper) {
    pages_ = pages;
    paper_ = paper;
    UpdateScrollBars();
    verticalScrollBar()->setValue(0);
    UpdateCurrentPage();
    viewport()->update();
    emit Changed(); // the page count may be new even where the current page is not
}

int PreviewPanel::PageCount() const {
    return pages_ ? pages_->PageCount() : 0;
}

QSizeF PreviewPanel::SheetSize() const {
    return paper_.fullRect(QPageLayout::Inch).size() * ViewDotsPerInch * zoom_;
}

QPointF PreviewPanel::SheetOrigin(int page) const {
    const QSizeF sheet = SheetSize();
    const qreal contentWidth = sheet.width() + 2 * Gap;
    const qreal left = std::max<qreal>(Gap, (viewport()->width() - sheet.width()) / 2);
    // A sheet that fits with its gaps is centred: 600 pixels wide in an 800 pixel view, it starts
    // at 100. A wider one follows the scroll bar.
    const qreal x =
        contentWidth > viewport()->width() ? Gap - horizontalScrollBar()->value() : left;
    return {x, Gap + page * (sheet.height() + Gap) - verticalScrollBar()->value()};
}

void PreviewPanel::UpdateScrollBars() {
    const QSizeF sheet = SheetSize();
    const int width = int(std::ceil(sheet.width())) + 2 * Gap;
    // Three sheets 1000 pixels high take 3 * 1016 + 16 = 3064 pixels; in a view 600 high the bar
    // then runs to 2464.
    const int height = PageCount() * (int(std::ceil(sheet.height())) + Gap) + Gap;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, int(sheet.height() / 20)));
}

// The current page is the one at the top of the view; at the end of the scroll range, where
// the last pages cannot reach the top, the last one.
void PreviewPanel::UpdateCurrentPage() {
    int page = -1;
    if (PageCount() > 0) {
        const QScrollBar* bar = verticalScrollBar();
        const qreal pitch = SheetSize().height() + Gap;
        // With sheets 1000 high the pitch is 1016: scroll value 999 still gives page 0, 1000 gives
        // page 1. The added Gap also keeps a rounded value from SetCurrentPage from falling back
        // to the page before.
        page = std::clamp(int(std::floor((bar->value() + Gap) / pitch)), 0, PageCount() - 1);
        if (bar->maximum() > 0 && bar->value() >= bar->maximum())
            page = PageCount() - 1;
    }
    if (page != current_) {
        current_ = page;
        emit Changed();
    }
}

// A page asked for is the current page even where the view cannot scroll it to the top.
void PreviewPanel::SetCurrentPage(int page) {
    // Without pages the upper bound below would be -1, under the lower one, which std::clamp does
    // not allow. End in an empty view relies on this return.
    if (PageCount() == 0)
        return;
    page = std::clamp(page, 0, PageCount() - 1);
    verticalScrollBar()->setValue(int(std::round(page * (SheetSize().height() + Gap))));
    // Moving the bar has already run UpdateCurrentPage, which may have chosen another page near
    // the end of the range; the page asked for wins until the next scroll or resize.
    if (current_ != page) {
        current_ = page;
        emit Changed();
    }
}

void PreviewPanel::SetZoom(qreal zoom) {
    // Read before the ranges change: a shrinking range moves the bar, and with it current_.
    const int page = std::max(current_, 0);
    zoom_ = std::clamp(zoom, MinZoom, MaxZoom);
    UpdateScrollBars();
    SetCurrentPage(page);
    viewport()->update();
}

void PreviewPanel::ActualSize() {
    SetZoom(1);
}

void PreviewPanel::FullPage() {
    // Measured at zoom 1, since SheetSize already contains the present zoom. The tighter direction
    // decides: a sheet of 800 by 1000 in a view of 832 by 532 gives min(1, 0.5) = 0.5.
    const QSizeF sheet = paper_.fullRect(QPageLayout::Inch).size() * ViewDotsPerInch;
    if (sheet.isEmpty())
        return;
    SetZoom(std::min((viewport()->width() - 2.0 * Gap) / sheet.width(),
                     (viewport()->height() - 2.0 * Gap) / sheet.height()));
}

void PreviewPanel::ZoomIn() {
    SetZoom(zoom_ * ZoomStep);
}

void PreviewPanel::ZoomOut() {
    SetZoom(zoom_ / ZoomStep);
}

void PreviewPanel::paintEvent(QPaintEvent*) {
    if (PageCount() == 0)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QSizeF sheet = SheetSize();
    const qreal pitch = sheet.height() + Gap;
    // Skips sheets wholly above the view; near the top the value is negative, hence the lower
    // bound of 0.
    const int first = std::max(0, int((verticalScrollBar()->value() - Gap) / pitch));
    const qreal scale = ViewDotsPerInch * zoom_;
    for (int page = first; page < PageCount(); ++page) {
        const QPointF origin = SheetOrigin(page);
        if (origin.y() > viewport()->height())
            break;
        const QRectF paper(origin, sheet);
        painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
        painter.fillRect(paper, Qt::white);
        const QRectF inches = PageBuilder::ContentRect(paper_);
        const QRectF target(origin + inches.topLeft() * scale, inches.size() * scale);
        painter.save();
        painter.setClipRect(paper);
        pages_->PaintPage(painter, page, target);
        painter.restore();
    }
}

void PreviewPanel::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    UpdateCurrentPage();
}

void PreviewPanel::scrollContentsBy(int, int) {
    viewport()->update();
    UpdateCurrentPage();
}

// Home and End go to the first and the last page; the other keys scroll as in any view.
void PreviewPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Home) {
        SetCurrentPage(0);
    } else if (event->key() == Qt::Key_End) {
        SetCurrentPage(PageCount() - 1);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Ctrl and the wheel zoom, as in other viewers.
void PreviewPanel::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One event is one zoom step, however large its delta.
        const int delta = event->angleDelta().y();
        if (delta > 0)
            ZoomIn();
        else if (delta < 0)
            ZoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}
