// Printing a long receive view: the receive view filled the way the traffic pump fills it
// (grey time-stamp prefix, blue data), then
//  - the page builder's split into pages,
//  - the print preview window shown until its first pages are painted (what the user waits for),
//  - for comparison, Qt's QPrintPreviewWidget on the same pages (it records every page first),
//  - all pages written to a PDF file.
// Prints the time of each step.
//
//   bench_print_preview [lines]   (default 120000, the most the receive view keeps)

#include "tools/PageBuilder.h"
#include "tools/PreviewPanel.h"
#include "tools/PrintPreviewWindow.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr text::ColorRef kGrey = 0x808080, kBlue = 0xC80000;

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void PaintAll(const PageBuilder& pages, QPrinter* printer) {
    QPainter painter(printer);
    const QRectF inches = PageBuilder::ContentRect(printer->pageLayout());
    const qreal dpi = printer->resolution();
    for (int p = 0; p < pages.PageCount(); ++p) {
        if (p > 0)
            printer->newPage();
        pages.PaintPage(painter, p, QRectF(inches.topLeft() * dpi, inches.size() * dpi));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 120000;

    views::TrafficView view;
    view.BeginBatch();
    for (int i = 0; i < lines; ++i) {
        view.MoveCaretToEnd();
        view.SetInsertionFont("Courier New", false, false, false);
        view.SetInsertionColor(kGrey);
        view.InsertAtCaret(u"[09:15:02.347 Rx] ");
        view.SetInsertionColor(kBlue);
        view.InsertAtCaret(u"01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10\n");
    }
    view.EndBatch();
    std::printf("receive view: %d lines, %d characters\n", view.LineCount(), view.TextLength());

    QElapsedTimer timer;
    PageBuilder pages;
    timer.start();
    pages.Build(view.Store(), view.font());
    std::printf("page builder alone: %d pages in %.0f ms\n", pages.PageCount(), Ms(timer));

    PrintPreviewWindow form;
    form.Source = &view;
    timer.restart();
    form.ShowPreview();
    form.previewPanel->viewport()->grab();
    std::printf("print preview window shown, first pages painted: %d pages in %.0f ms\n",
                form.previewPanel->PageCount(), Ms(timer));
    timer.restart();
    form.previewPanel->SetCurrentPage(pages.PageCount() - 1);
    form.previewPanel->viewport()->grab();
    std::printf("turning to the last page: %.1f ms\n", Ms(timer));
    form.hide();

    QPrinter previewPrinter;
    QPrintPreviewWidget preview(&previewPrinter);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* printer) { PaintAll(pages, printer); });
    timer.restart();
    preview.updatePreview();
    std::printf("QPrintPreviewWidget for comparison: %d pages recorded in %.0f ms\n",
                preview.pageCount(), Ms(timer));

    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath("view.pdf"));
    pdf.setFullPage(true);
    timer.restart();
    PaintAll(pages, &pdf);
    std::printf("PDF file: %d pages in %.0f ms\n", pages.PageCount(), Ms(timer));
    return 0;
}
