#pragma once
// The print preview's page view: the built pages one below the other on sheets of the printer's
// paper, scrolled with the scroll bars, the wheel and the keys, at a zoom the buttons set.
// A page is painted only while it is in sight, so showing thousands of pages costs no more than
// showing one. GUI thread only.

#include <QAbstractScrollArea>
#include <QPageLayout>

class PageBuilder;

class PreviewPanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PreviewPanel(QWidget* parent = nullptr);

    // The pages to show, on sheets of the given paper; null shows none. The builder must stay
    // alive and unchanged while it is shown (call again after a new build).
    void SetPages(const PageBuilder* pages, const QPageLayout& paper);
    int PageCount() const;
    // 0-based: the page in the middle of the view; -1 without pages.
    int CurrentPage() const { return current_; }
    // Scrolls page `page` (0-based) to the top of the view.
    void SetCurrentPage(int page);

    // 1: actual size (the sheet as large as on paper, at 96 pixels per inch).
    qreal Zoom() const { return zoom_; }
    void ActualSize();
    // One whole sheet fits the view.
    void FullPage();
    void ZoomIn();
    void ZoomOut();

    static constexpr qreal ZoomStep = 1.25;
    static constexpr qreal MinZoom = 0.1;
    static constexpr qreal MaxZoom = 8;

signals:
    // The current page or the page count changed.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Sheet size in view pixels at the present zoom.
    QSizeF SheetSize() const;
    // Top-left of sheet `page` in view coordinates.
    QPointF SheetOrigin(int page) const;
    void SetZoom(qreal zoom);
    void UpdateScrollBars();
    void UpdateCurrentPage();

    const PageBuilder* pages_ = nullptr;
    QPageLayout paper_;
    qreal zoom_ = 1;
    int current_ = -1;
};
