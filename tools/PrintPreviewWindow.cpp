/*
 * Previews the pages of a traffic view and prints them, from the preview or directly without
 * showing it. Both ways share one Pages object and one printer: BuildPages copies the source into
 * Pages and hands them to the panel, and PrintBuiltPages runs the print dialog, turns its choices
 * into a list of page indexes and paints them as one job. Showing the window builds anew, while
 * its Print button prints the pages already built. Without a printer the user is warned and the
 * job goes to a PDF file.
 */
#include "tools/PrintPreviewWindow.h"

#include "base/MessageBox.h"
#include "tools/PreviewPanel.h"
#include "views/Handlers.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

void Warn(const std::string& text, QWidget* owner) {
    base::ShowMessageBox({"Print", text, base::MsgIcon::Warning, base::MsgButtons::Ok, owner});
}

// The dialog leaves its choices in the printer, where PagesToPrint reads them. Page numbers are
// 1-based here. The printer is kept between jobs, so the range is set back to all pages each time.
bool ShowPrintDialog(QPrinter& printer, int pageCount, QWidget* owner) {
    QPrintDialog dialog(&printer, owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setMinMax(1, pageCount);
    dialog.setFromTo(1, 1);
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    return dialog.exec() == QDialog::Accepted;
}

// The file a PDF goes to unless the user names another.
QString DefaultPdfName() {
    // Falls back to the home directory when the system names no documents folder or the folder
    // does not exist.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    return QDir(folder).filePath("Kestrova Ombrixa.pdf");
}

} // namespace

PrintPreviewWindow::PrintPreviewWindow(QWidget* parent) : QDialog(parent) {
    buildUi();
    HasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    // Direct printing may run while this window is hidden; the dialog then belongs to the parent
    // window instead.
    RunPrintDialog = [this](QPrinter& printer, int pageCount) {
        return ShowPrintDialog(printer, pageCount, isVisible() ? this : parentWidget());
    };
}

// Made when first needed: asking the system for its printers may take a while (a print server
// on the network), which the program's start should not wait for.
QPrinter& PrintPreviewWindow::Printer() {
    if (!printer_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setDocName("Printing ...");
        // The pages keep the margins themselves (PageBuilder::ContentRect).
        printer_->setFullPage(true);
        // ContentRect takes these margins off the sheet, then its own border: 10 mm is about 0.39
        // inch, and 30 / 96 adds 0.31, so the text starts about 0.71 inch from the paper's edge.
        printer_->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    return *printer_;
}

void PrintPreviewWindow::buildUi() {
    setObjectName("printPreview");
    setWindowTitle("Print Preview");
    setWindowFlags(Qt::Window);
    resize(800, 600);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 1, 2, 1);
    bar->setSpacing(2);
    // The table holds references to the button members, so the loop below fills the members
    // themselves.
    const struct {
        QPushButton*& button;
        const char* name;
        const char* caption;
    } buttons[] = {
        {printButton, "printButton", "Print"},
        {actualSizeButton, "actualSizeButton", "Actual Size"},
        {fullPageButton, "fullPageButton", "Full Page"},
        {zoomInButton, "zoomInButton", "Zoom In"},
        {zoomOutButton, "zoomOutButton", "Zoom Out"},
        {previewCancelButton, "previewCancelButton", "Cancel"},
    };
    for (const auto& b : buttons) {
        b.button = new QPushButton(b.caption, this);
        b.button->setObjectName(b.name);
        // Push buttons in a dialog are auto-default otherwise, and Enter could press one of them.
        b.button->setAutoDefault(false);
        b.button->setFixedHeight(23);
        bar->addWidget(b.button);
    }
    bar->addStretch(1);

    previewPanel = new PreviewPanel(this);
    previewStatusBar = new QStatusBar(this);
    previewStatusBar->setObjectName("previewStatusBar");
    previewStatusBar->setSizeGripEnabled(false);
    pageStatusLabel = new QLabel(previewStatusBar);
    pageStatusLabel->setObjectName("pageStatusLabel");
    pageStatusLabel->setMinimumWidth(50);
    previewStatusBar->addWidget(pageStatusLabel);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(previewPanel, 1);
    column->addWidget(previewStatusBar);

    using views::ConnectHandler;
    ConnectHandler(printButton, &QPushButton::clicked, this, &PrintPreviewWindow::PrintShownPages);
    ConnectHandler(actualSizeButton, &QPushButton::clicked, previewPanel,
                   &PreviewPanel::ActualSize);
    ConnectHandler(fullPageButton, &QPushButton::clicked, previewPanel, &PreviewPanel::FullPage);
    ConnectHandler(zoomInButton, &QPushButton::clicked, previewPanel, &PreviewPanel::ZoomIn);
    ConnectHandler(zoomOutButton, &QPushButton::clicked, previewPanel, &PreviewPanel::ZoomOut);
    ConnectHandler(previewCancelButton, &QPushButton::clicked, this, &QWidget::close);
    ConnectHandler(previewPanel, &PreviewPanel::Changed, this,
                   &PrintPreviewWindow::ShowCurrentPage);
}

void PrintPreviewWindow::ShowPreview() {
    // The whole screen also where no window manager maximises windows.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    move(0, 0);
    // Showing the window leads to showEvent, which builds the pages.
    showMaximized();
    raise();
    activateWindow();
}

void PrintPreviewWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { ShowBuiltPages(); }, this);
}

void PrintPreviewWindow::ShowBuiltPages() {
    previewPanel->ActualSize();
    BuildPages();
    // Set here as well because ShowCurrentPage ignores an empty preview, which would leave the
    // label at its old text; this shows page 0 of 0.
    ShowStatus(Pages.PageCount() > 0 ? 1 : 0, Pages.PageCount());
}

void PrintPreviewWindow::BuildPages() {
    // Without a source the pages built before stay as they are.
    if (!Source)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The panel may still point to Pages from the last build, so SetPages has to follow before the
    // event loop runs again. The split into pages does not depend on the paper; a paper chosen
    // later in the print dialog changes only the scale and place of the text, not the page count.
    Pages.Build(Source->Store(), Source->font());
    QApplication::restoreOverrideCursor();
    previewPanel->SetPages(&Pages, Printer().pageLayout());
}

void PrintPreviewWindow::ShowStatus(int page, int total) {
    pageStatusLabel->setText(QString("    Page %1    Total %2").arg(page).arg(total));
}

void PrintPreviewWindow::ShowCurrentPage() {
    if (previewPanel->CurrentPage() >= 0)
        ShowStatus(previewPanel->CurrentPage() + 1, previewPanel->PageCount());
}

void PrintPreviewWindow::DirectPrint(QWidget* owner) {
    // The warning does not end the print: the result sends the job to a PDF file.
    const bool toPdf = WarnWithoutPrinter(owner);
    previewPanel->ActualSize();
    BuildPages();
    PrintBuiltPages(toPdf, owner);
}

void PrintPreviewWindow::PrintShownPages() {
    PrintBuiltPages(WarnWithoutPrinter(this), this);
}

bool PrintPreviewWindow::WarnWithoutPrinter(QWidget* owner) {
    if (HasPrinter())
        return false;
    Warn("Printers have not yet installed.", owner);
    return true;
}

void PrintPreviewWindow::PrintBuiltPages(bool toPdf, QWidget* owner) {
    if (Pages.PageCount() == 0) {
        Warn("There is not content to print.", owner);
        return;
    }
    // Without printers Qt has chosen PDF output already; a file name of ours keeps the dialog
    // from making one of the job's title.
    if (toPdf) {
        Printer().setOutputFormat(QPrinter::PdfFormat);
        // A file name left from an earlier job is kept.
        if (Printer().outputFileName().isEmpty())
            Printer().setOutputFileName(DefaultPdfName());
    }
    // The dialog works on the same printer object, so the range, copies and paper read after it
    // are the user's choice.
    if (!RunPrintDialog(Printer(), Pages.PageCount()))
        return;
    const std::vector<int> pages = PagesToPrint();
    if (!pages.empty())
        PrintPages(pages, owner);
}

// All pages or the range asked for, once per copy (page 2, 3, 2, 3 for pages 2 to 3 twice) where
// the printer does not make the copies itself. A selection is no range of pages: nothing.
std::vector<int> PrintPreviewWindow::PagesToPrint() {
    const QPrinter& printer = Printer();
    int first = 0, last = Pages.PageCount() - 1;
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        break;
    case QPrinter::PageRange:
        // Turns the 1-based range into 0-based indexes within the built pages: 2 to 9 of 5 pages
        // becomes 1 to 4. A range that starts past the last page leaves first above last, so the
        // list stays empty and nothing is printed.
        first = std::max(printer.fromPage(), 1) - 1;
        last = std::min(printer.toPage(), Pages.PageCount()) - 1;
        break;
    case QPrinter::CurrentPage:
        first = last = std::max(previewPanel->CurrentPage(), 0);
        break;
    case QPrinter::Selection:
        return {};
    }
    // A printer that makes the copies itself gets the pages once; repeating them here too would
    // turn 3 copies into 9.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    std::vector<int> pages;
    for (int copy = 0; copy < copies; ++copy)
        for (int page = first; page <= last; ++page)
            pages.push_back(page);
    return pages;
}

// One job; a long one shows its progress and can be cancelled.
void PrintPreviewWindow::PrintPages(const std::vector<int>& pages, QWidget* owner) {
    QPrinter& printer = Printer();
    QPainter painter;
    if (!painter.begin(&printer)) {
        Warn(printer.outputFormat() == QPrinter::PdfFormat
                 ? "Printing failed: the file \"" + printer.outputFileName().toStdString() +
                       "\" cannot be written."
                 : "Printing failed: the printer \"" + printer.printerName().toStdString() +
                       "\" does not take the job.",
             owner);
        return;
    }
    // The steps are list entries, copies included: pages 2 to 3 twice make 4.
    QProgressDialog progress("Printing ...", "Cancel", 0, int(pages.size()), owner);
    progress.setWindowTitle("Print");
    // For a modal progress dialog setValue processes events, which lets a click on Cancel through
    // during the loop, while the other windows take no input and so cannot start a new build or
    // print.
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(1000);
    const QRectF inches = PageBuilder::ContentRect(printer.pageLayout());
    const qreal dpi = printer.resolution();
    // Inches from the paper's corner become printer dots; at 600 dpi a start of 0.71 inch is about
    // dot 424. This relies on the full-page mode set in Printer, which puts the painter's origin
    // at that corner.
    const QRectF target(inches.topLeft() * dpi, inches.size() * dpi);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin has already opened the first page, so a call before it would put out a blank
        // sheet.
        if (i > 0)
            printer.newPage();
        Pages.PaintPage(painter, pages[i], target);
        progress.setValue(int(i + 1));
        if (progress.wasCanceled()) {
            printer.abort();
            break;
        }
    }
    // Reached after a cancel too; the printer object lives on and must be free for the next job's
    // begin.
    painter.end();
}
