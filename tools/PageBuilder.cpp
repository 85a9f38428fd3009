#include "tools/PageBuilder.h"

#include "views/TrafficView.h"
#include "views/Utf16Text.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Fonts measure for this device: 96 dots per inch whatever the screen, so the pages are the same
// on every machine, in the preview and on paper.
const QPaintDevice* LayoutDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(PageBuilder::UnitsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace

QRectF PageBuilder::ContentRect(const QPageLayout& paper) {
    const qreal border = 30 / UnitsPerInch;
    return paper.fullRect(QPageLayout::Inch)
        .marginsRemoved(paper.margins(QPageLayout::Inch))
        .adjusted(border, border, -border, -border);
}

void PageBuilder::Clear() {
    blocks_.clear();
    pages_.clear();
}

void PageBuilder::LayOut(const Block& block, QTextLayout& layout) const {
    layout.setFont(font_);
    layout.setText(block.text);
    layout.setFormats(block.formats);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Unhinted advances: the page is scaled onto the printer, and hinted widths would not scale.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(SurfaceWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

qreal PageBuilder::SingleLineHeight(const Block& block) const {
    if (fixedAdvance_ <= 0 || (block.text.size() + 1) * fixedAdvance_ > SurfaceWidth)
        return 0;
    for (QChar c : block.text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return 0; // another font may have to supply the glyph, with other metrics
    for (const QTextLayout::FormatRange& range : block.formats)
        if (range.format.font().resolve(font_) != font_)
            return 0;
    return plainLineHeight_;
}

void PageBuilder::Build(const text::LineStore& lines, const QFont& font) {
    Clear();
    font_ = font;
    const int textEnd = lines.TextLength();
    if (textEnd <= 0)
        return;
    blocks_.reserve(std::size_t(lines.LineCount()));
    for (int n = 0; n < lines.LineCount(); ++n) {
        const std::u16string_view text = lines.LineText(n);
        blocks_.push_back({views::ToQString(text),
                           views::LineFormats(lines, n, 0, int(text.size())), lines.LineStart(n)});
    }
    Paginate(textEnd);
}

void PageBuilder::Paginate(int textEnd) {
    QTextLayout layout(QString(), font_, LayoutDevice());
    // Measure the font once: is every ASCII character as wide as the others, and how tall is a
    // line?
    LayOut({QStringLiteral("iW"), {}, 0}, layout);
    const qreal twoWide = layout.lineAt(0).naturalTextWidth();
    LayOut({QStringLiteral("i"), {}, 0}, layout);
    const qreal oneWide = layout.lineAt(0).naturalTextWidth();
    fixedAdvance_ = qFuzzyCompare(twoWide, 2 * oneWide) ? oneWide : 0;
    plainLineHeight_ = layout.lineAt(0).height();

    Page page;
    qreal y = 0;
    // Line `line` of block `block` goes below the others, or at the top of a new page when it
    // does not fit. No page is left empty: a page that holds no character yet takes the line
    // whatever its height (a line taller than a page gets a page of its own), and a line that
    // holds none (the empty line after the text's last break) stays on the page before it, where
    // it paints nothing.
    const auto addLine = [&](int block, int line, int position, qreal height) {
        if (y + height > SurfaceHeight && position > page.start && position < textEnd) {
            page.end = position;
            pages_.push_back(page);
            page = Page{block, line, block, line, position, 0};
            y = 0;
        }
        page.lastBlock = block;
        page.endLine = line + 1;
        y += std::max<qreal>(height, 1e-3);
    };
    for (int b = 0; b < int(blocks_.size()); ++b) {
        const Block& block = blocks_[std::size_t(b)];
        if (const qreal height = SingleLineHeight(block); height > 0) {
            addLine(b, 0, block.position, height);
            continue;
        }
        LayOut(block, layout);
        for (int l = 0; l < layout.lineCount(); ++l) {
            const QTextLine line = layout.lineAt(l);
            addLine(b, l, block.position + line.textStart(), line.height());
        }
    }
    page.end = textEnd;
    pages_.push_back(page);
}

void PageBuilder::PaintPage(QPainter& painter, int index, const QRectF& target) const {
    const Page& page = pages_.at(std::size_t(index));
    const qreal scale = std::min(target.width() / SurfaceWidth, target.height() / SurfaceHeight);
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    painter.setPen(Qt::black); // text without a colour of its own
    QTextLayout layout(QString(), font_, LayoutDevice());
    qreal y = 0;
    for (int b = page.firstBlock; b <= page.lastBlock; ++b) {
        LayOut(blocks_[std::size_t(b)], layout);
        const int first = b == page.firstBlock ? page.firstLine : 0;
        const int end = b == page.lastBlock ? page.endLine : layout.lineCount();
        for (int l = first; l < end; ++l) {
            const QTextLine line = layout.lineAt(l);
            line.draw(&painter, QPointF(0, y - line.y()));
            y += line.height();
        }
    }
    painter.restore();
}
