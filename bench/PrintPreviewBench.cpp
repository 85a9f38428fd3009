// Printing a long receive view: the receive view filled the way the traffic pump fills it
// (grey time-stamp prefix, blue data), then the page builder's split into pages, the print
// preview built from it (every page recorded, as the preview window does on show) and the same
// pages written to a PDF file. Prints the time of each step.
//
//   bench_print_preview [lines]   (default 120000, the most the receive view keeps)

#include "platform/qt/RichEdit.h"
#include "tools/PageBuilder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr platform::ColorRef kGrey = 0x808080, kBlue = 0xC80000;

double Ms(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

void PaintAll(const TPageBuilder& pages, QPrinter* printer) {
    QPainter painter(printer);
    for (int p = 0; p < pages.PageCount(); ++p) {
        if (p > 0)
            printer->newPage();
        pages.PaintPage(painter, p, printer->pageLayout().paintRectPixels(printer->resolution()));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lines = argc > 1 ? std::atoi(argv[1]) : 120000;

    platform::RichEdit view;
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

    TPageBuilder pages;
    QElapsedTimer timer;
    timer.start();
    pages.Build(*view.document(), view.font());
    std::printf("page builder: %d pages in %.0f ms\n", pages.PageCount(), Ms(timer));

    {
        QImage image(800, 1100, QImage::Format_RGB32);
        QPainter painter(&image);
        timer.restart();
        for (int p = 0; p < pages.PageCount(); ++p)
            pages.PaintPage(painter, p, QRectF(0, 0, 800, 1100));
        std::printf("paint only into an image: %.0f ms\n", Ms(timer));
    }
    QPrinter previewPrinter;
    QPrintPreviewWidget preview(&previewPrinter);
    QObject::connect(&preview, &QPrintPreviewWidget::paintRequested,
                     [&](QPrinter* printer) { PaintAll(pages, printer); });
    timer.restart();
    preview.updatePreview();
    std::printf("print preview: %d pages recorded in %.0f ms\n", preview.pageCount(), Ms(timer));

    QTemporaryDir dir;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(dir.filePath("view.pdf"));
    timer.restart();
    PaintAll(pages, &pdf);
    std::printf("PDF: %d pages in %.0f ms\n", pages.PageCount(), Ms(timer));
    return 0;
}
