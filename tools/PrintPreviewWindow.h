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

namespace platform {
class TrafficView;
}
class QLabel;
class QPushButton;
class QStatusBar;
class PreviewPanel;

class PrintPreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PrintPreviewWindow(QWidget* parent = nullptr);

    QPushButton* Button1 = nullptr; // Print
    QPushButton* Button4 = nullptr; // Actual Size
    QPushButton* Button5 = nullptr; // Full Page
    QPushButton* Button2 = nullptr; // Zoom In
    QPushButton* Button3 = nullptr; // Zoom Out
    QPushButton* Button8 = nullptr; // Cancel
    PreviewPanel* NicePreview1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr; // "    Page n    Total m"

    // The view printed (the receive view); set by the main window.
    platform::TrafficView* Source = nullptr;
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

    // Handlers.
    void FormShow();
    void Button1Click();
    void Button4Click();
    void Button5Click();
    void Button2Click();
    void Button3Click();
    void Button8Click();
    void NicePreview1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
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
};
