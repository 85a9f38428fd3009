#pragma once
// Lays the text of a rich-text view out on printed pages and paints them: the one page builder
// behind the print preview and printing, so both give the same pages.
//
// The text is formatted on a surface 9.5 inches wide and 13.2 inches high, with the view's own
// fonts and colours: lines wrap at the surface's width (at a blank where there is one), and a
// page ends before the first line that no longer fits below the others, except the empty line
// after the text's last break, which never makes a page of its own. Each page is then scaled,
// keeping its proportions, into whatever rectangle the printer or the preview offers.
//
// Build takes a copy of the text and its formats, so the pages stay as they were built while
// the view goes on receiving: printing from the preview prints what the preview shows.
// GUI thread only (fonts and text layout are GUI objects).

#include <QFont>
#include <QList>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTextLayout>

#include <vector>

class QPainter;
namespace text {
class LineStore;
} // namespace text

class PageBuilder {
public:
    // Layout units per inch: the display's 96, so a font sizes as it does on the screen.
    static constexpr qreal UnitsPerInch = 96;
    static constexpr qreal SurfaceWidth = 9.5 * UnitsPerInch;
    static constexpr qreal SurfaceHeight = 13.2 * UnitsPerInch;

    // Copies the view's lines and formats (font: the view's font, which text without a font of
    // its own takes) and splits them into pages. An empty view gives no page.
    void Build(const text::LineStore& lines, const QFont& font);
    void Clear();

    int PageCount() const { return int(pages_.size()); }
    // Document positions of page `page`: its first character and the one after its last (a
    // line break counts as one character). Consecutive pages meet without gap or overlap.
    int PageStart(int page) const { return pages_.at(std::size_t(page)).start; }
    int PageEnd(int page) const { return pages_.at(std::size_t(page)).end; }

    // Where on a sheet of paper the pages go, in inches from its top-left corner: inside the
    // paper's margins, less a border of 30 layout units.
    static QRectF ContentRect(const QPageLayout& paper);

    // Paints page `page` (0-based) into `target`, in the painter's coordinates, scaled to fit.
    void PaintPage(QPainter& painter, int page, const QRectF& target) const;

private:
    // One line (paragraph) of the view as it was when the pages were built.
    struct Block {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        int position = 0;
    };
    // A page runs from line firstLine of block firstBlock to line endLine (exclusive) of block
    // lastBlock; lines are the block's own lines once wrapped at the surface width.
    struct Page {
        int firstBlock = 0;
        int firstLine = 0;
        int lastBlock = 0;
        int endLine = 0;
        int start = 0;
        int end = 0;
    };

    // Splits the blocks copied into pages.
    void Paginate(int textEnd);
    // Wraps one block at the surface width; line positions run from y 0 down.
    void LayOut(const Block& block, QTextLayout& layout) const;
    // The height of the block's one line when it surely is one line in the view's font (plain
    // ASCII in a fixed-pitch font, no font of its own, far shorter than the surface is wide);
    // 0 when only a full layout can tell. Spares the layout of almost every traffic line.
    qreal SingleLineHeight(const Block& block) const;

    // For SingleLineHeight: the advance of one character when the font is fixed-pitch (else 0)
    // and the height of a line of it.
    qreal fixedAdvance_ = 0;
    qreal plainLineHeight_ = 0;

    QFont font_;
    std::vector<Block> blocks_;
    std::vector<Page> pages_;
};
