#pragma once
// Print preview and printing of the receive view. Showing the window lays the view's text out
// in pages (PageBuilder) and shows them; its Print button prints those very pages, and the
// File menu's "Print" builds them afresh and prints without showing the window. Without a
// printer, the pages go to a PDF file. GUI thread only.

#include "tools/PageBuilder.h"

#include <QDialog>
#include <QPrinter>

#include <functional>
#include <memory>
#include <vector>

namespace views {
class TrafficView;
} // namespace views
class QLabel;
class QPushButton;
class QStatusBar;
class PreviewPanel;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreviewWindow(QWidget* parent = nullptr);

    // The pages shown; the print preview bench drives it.
    PreviewPanel* previewPanel = nullptr;

    // The view printed (the receive view); set by the main window.
    views::TrafficView* Source = nullptr;
    // The pages last built, kept until the next build.
    PageBuilder Pages;
    // Printer, paper and PDF file chosen last; the preview shows its paper.
    QPrinter& Printer();

    // Whether a printer is installed; tests decide instead of the system.
    std::function<bool()> HasPrinter;
    // Asks for the printer, range and copies (the print dialog): false when cancelled. Tests
    // answer it instead.
    std::function<bool(QPrinter& printer, int pageCount)> RunPrintDialog;

    // File menu "Print": builds the pages afresh and prints them, asking for the range.
    // owner: the window the messages belong to.
    void DirectPrint(QWidget* owner);
    // Shows the window maximised in the top-left corner; showing builds the pages.
    void ShowPreview();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    // Showing the window: the pages built afresh, at actual size, from the first page.
    void ShowBuiltPages();
    // The Print button: prints the pages shown, asking for the range.
    void PrintShownPages();
    // The page status follows the preview's current page.
    void ShowCurrentPage();
    // Lays the source view out in pages and hands them to the preview.
    void BuildPages();
    // Says so when no printer is installed: the pages then go to a PDF file. True when none is.
    bool WarnWithoutPrinter(QWidget* owner);
    // Asks for range and copies and prints the pages already built.
    void PrintBuiltPages(bool toPdf, QWidget* owner);
    // The 0-based pages the printer's range asks for, each copy in turn.
    std::vector<int> PagesToPrint();
    void PrintPages(const std::vector<int>& pages, QWidget* owner);
    void ShowStatus(int page, int total);

    std::unique_ptr<QPrinter> printer_;

    QPushButton* printButton = nullptr;
    QPushButton* actualSizeButton = nullptr;
    QPushButton* fullPageButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QPushButton* previewCancelButton = nullptr;
    QStatusBar* previewStatusBar = nullptr;
    QLabel* pageStatusLabel = nullptr; // "    Page n    Total m"
};
