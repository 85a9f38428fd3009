// Printing the receive view: the page builder's pages, the print preview window, and printing
// to PDF files, checked with poppler's tools on the files written (text, page count, colours of
// a rasterised page).

#include "mainwindow/MainWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "tools/PreviewPanel.h"
#include "tools/PrintPreviewWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using testsupport::AppHarness;
using testsupport::NamedChild;

// Blue sits in the high byte of this order, so 0xFF0000 is blue 255 with no green or red, the
// colour the rasterised page is later searched for.
constexpr text::ColorRef Blue = 0xFF0000; // 0x00BBGGRR
// 18 characters, the trailing blank included. The tests add its size to that of the data to work
// out how long a line is.
const std::string Prefix = "[09:15:02.347 Rx] ";

// "0001: 41 42 ... " numbered lines of received data, as the traffic pump shows them.
std::string LineData(int n) {
    // Up to 9999 the number takes five characters, so every line has the same length: 5 + 30 = 35
    // for the data, and 18 + 35 + 1 = 54 with the prefix and the line break. The tests divide text
    // positions by this to count lines.
    char number[16];
    std::snprintf(number, sizeof number, "%04d:", n);
    return std::string(number) + " 41 42 43 44 45 46 47 48 49 4A";
}

// Appends lines numbered first to first + lines - 1 and keeps what the view already holds:
// Fill(main, 400, 101) after Fill(main, 100) gives 1 to 500 without a gap.
void Fill(MainWindow& main, int lines, int first = 1) {
    for (int n = first; n < first + lines; ++n)
        main.Traffic->Pump().AppendLine(*main.receiveView, Prefix, Blue, LineData(n));
}

// Runs one of poppler's tools and returns its standard output. A tool that cannot be started or
// takes over a minute yields a text naming it instead, which then shows up in the failed
// expectation.
std::string RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return "(" + program.toStdString() + " did not finish)";
    return process.readAllStandardOutput().toStdString();
}

// Returns -1 when the output has no "Pages:" line, as for a file that is missing or a tool that
// did not run. The 6 skips the label, and stoi skips the blanks before the number.
int PdfPages(const QString& file) {
    const std::string info = RunTool("pdfinfo", {file});
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// Pages count from 1 here, unlike the page builder's. First and last page are the same so that one
// page comes out, and "-" sends the text to standard output, where RunTool reads it.
std::string PdfPageText(const QString& file, int page) {
    const QString p = QString::number(page);
    return RunTool("pdftotext", {"-layout", "-f", p, "-l", p, file, "-"});
}

struct PrintTest : testing::Test {
    PrintTest() {
        form.HasPrinter = [this] { return hasPrinter; };
        form.RunPrintDialog = [this](QPrinter& printer, int pageCount) {
            // What the program offers is recorded first, since the lines after it overwrite the
            // format and the file name with the test's own.
            dialogPages = pageCount;
            dialogFormat = printer.outputFormat();
            dialogFile = printer.outputFileName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            // A first page of 0 stands for all pages; any other value prints range.first to
            // range.second, counted from 1.
            printer.setPrintRange(range.first ? QPrinter::PageRange : QPrinter::AllPages);
            printer.setFromTo(range.first, range.second);
            printer.setCopyCount(copies);
            // False acts as the user cancelling the dialog.
            return answer;
        };
    }
    QString StatusText() {
        return testsupport::NamedChild<QLabel>(&form, "pageStatusLabel")->text();
    }
    // Clicks a button of the preview's bar.
    void Click(const char* button) { testsupport::NamedChild<QPushButton>(&form, button)->click(); }

    // Must stay the first member: main and form are taken from it, and members are initialised in
    // the order they are declared. For the same reason dir comes before pdf.
    AppHarness app;
    MainWindow& main = *app.main;
    PrintPreviewWindow& form = *main.Windows.printPreview;
    QTemporaryDir dir;
    QString pdf = dir.filePath("view.pdf");
    bool hasPrinter = true;
    bool answer = true;
    std::pair<int, int> range{0, 0};
    int copies = 1;
    // Stays -1 until the dialog is run, which is how a test sees that none was shown.
    int dialogPages = -1;
    QPrinter::OutputFormat dialogFormat = QPrinter::NativeFormat;
    QString dialogFile;
};

// Checks that the pages tile the text: the first starts at 0, each starts where the one before
// ends, and the last ends at the text's length. PageEnd is therefore the position after a page's
// last character.
TEST_F(PrintTest, PagesFollowOneAnotherWithoutLosingOrRepeatingACharacter) {
    const struct {
        const char* what;
        int lines;
        int repeat; // the data repeated this often: lines longer than the page is wide
    } cases[] = {{"short lines", 500, 1}, {"wrapped lines", 60, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        main.receiveView->Clear();
        for (int n = 1; n <= c.lines; ++n) {
            std::string data;
            // Forty repeats of 36 characters make 1440 characters of data on a line, enough to
            // wrap many times.
            for (int r = 0; r < c.repeat; ++r)
                data += LineData(n) + " ";
            main.Traffic->Pump().AppendLine(*main.receiveView, Prefix, Blue, data);
        }
        PageBuilder pages;
        pages.Build(main.receiveView->Store(), main.receiveView->font());
        ASSERT_GT(pages.PageCount(), 2);
        EXPECT_EQ(pages.PageStart(0), 0);
        for (int p = 1; p < pages.PageCount(); ++p) {
            EXPECT_EQ(pages.PageStart(p), pages.PageEnd(p - 1));
            EXPECT_GT(pages.PageEnd(p), pages.PageStart(p));
        }
        EXPECT_EQ(pages.PageEnd(pages.PageCount() - 1), main.receiveView->TextLength());
    }
    PageBuilder none;
    main.receiveView->Clear();
    none.Build(main.receiveView->Store(), main.receiveView->font());
    EXPECT_EQ(none.PageCount(), 0);
}

// The empty line after the text's last break is where a page is full: it belongs to that page,
// not to a blank one. How many lines fill a page is measured first, so the case is the same with
// any font; lines with a non-ASCII character take the builder's full layout, plain ones its
// single-line shortcut.
TEST_F(PrintTest, TextThatFillsItsLastPageExactlyGetsNoBlankPageAfterIt) {
    const struct {
        const char* what;
        std::string tail;
    } cases[] = {{"plain lines", ""}, {"laid-out lines", " \xE9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the view first, unlike Fill, because the text has to have exactly this many
        // lines.
        const auto fill = [&](int lines) {
            main.receiveView->Clear();
            for (int n = 1; n <= lines; ++n)
                main.Traffic->Pump().AppendLine(*main.receiveView, Prefix, Blue,
                                                LineData(n) + c.tail);
        };
        fill(500);
        PageBuilder pages;
        pages.Build(main.receiveView->Store(), main.receiveView->font());
        ASSERT_GT(pages.PageCount(), 1);
        // 54 characters for the plain lines and 56 for the laid-out ones: the tail is a blank and
        // one byte that counts as one character.
        const int lineLength = int(Prefix.size() + LineData(1).size() + c.tail.size() + 1);
        // The division below gives a line count only if the page ends at a line's end. A page that
        // held 50 plain lines would end at 2700, and 2700 / 54 = 50.
        ASSERT_EQ(pages.PageEnd(0) % lineLength, 0);
        const int linesPerPage = pages.PageEnd(0) / lineLength;
        for (int lines : {linesPerPage, 2 * linesPerPage}) {
            fill(lines);
            pages.Build(main.receiveView->Store(), main.receiveView->font());
            ASSERT_EQ(pages.PageCount(), lines / linesPerPage) << lines << " lines";
            EXPECT_EQ(pages.PageEnd(pages.PageCount() - 1), main.receiveView->TextLength());
            // A blank page at the end would start and end at the same position.
            EXPECT_GT(pages.PageEnd(pages.PageCount() - 1), pages.PageStart(pages.PageCount() - 1));
        }
    }
}

TEST_F(PrintTest, PreviewShowsThePagesAndFollowsTheCurrentPage) {
    Fill(main, 500);
    NamedChild<QAction>(&main, "printPreviewAction")->trigger();
    ASSERT_TRUE(form.isVisible());
    EXPECT_TRUE(form.isMaximized());
    const int pages = form.Pages.PageCount();
    ASSERT_GT(pages, 1);
    EXPECT_EQ(form.previewPanel->PageCount(), pages);
    EXPECT_EQ(StatusText(), QString("    Page 1    Total %1").arg(pages));
    // The panel counts pages from 0 and the status text from 1.
    form.previewPanel->SetCurrentPage(1);
    EXPECT_EQ(StatusText(), QString("    Page 2    Total %1").arg(pages));

    Click("actualSizeButton");
    EXPECT_EQ(form.previewPanel->Zoom(), 1.0);
    Click("zoomInButton");
    EXPECT_DOUBLE_EQ(form.previewPanel->Zoom(), PreviewPanel::ZoomStep);
    Click("zoomOutButton");
    Click("zoomOutButton");
    // One step in and two steps out leave the zoom one step below 1.0.
    EXPECT_DOUBLE_EQ(form.previewPanel->Zoom(), 1 / PreviewPanel::ZoomStep);
    EXPECT_EQ(StatusText(), QString("    Page 2    Total %1").arg(pages)); // zooming keeps the page
    Click("previewCancelButton");
    EXPECT_FALSE(form.isVisible());

    // Shown again on an empty view: no page at all.
    main.receiveView->Clear();
    // Opening the preview again builds its pages anew, so the cleared view gives none.
    NamedChild<QAction>(&main, "printPreviewAction")->trigger();
    EXPECT_EQ(StatusText(), "    Page 0    Total 0");
    Click("printButton");
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_EQ(app.messages.shown[0].caption, "Print");
    EXPECT_EQ(app.messages.shown[0].text, "There is not content to print.");
    EXPECT_EQ(app.messages.shown[0].icon, base::MsgIcon::Warning);
    EXPECT_EQ(dialogPages, -1); // no print dialog
}

TEST_F(PrintTest, WithoutAPrinterThePreviewPrintsToAPdfFileWithTheViewsTextAndColours) {
    Fill(main, 500);
    NamedChild<QAction>(&main, "printPreviewAction")->trigger();
    const int pages = form.Pages.PageCount();
    // Set after the preview has opened: the printer check is made when the button is clicked.
    hasPrinter = false;
    Click("printButton");
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_EQ(app.messages.shown[0].text, "Printers have not yet installed.");
    EXPECT_EQ(app.messages.shown[0].caption, "Print");
    // The dialog is offered a PDF file.
    EXPECT_EQ(dialogFormat, QPrinter::PdfFormat);
    EXPECT_TRUE(dialogFile.endsWith(".pdf"));
    EXPECT_EQ(dialogPages, pages);
    ASSERT_EQ(PdfPages(pdf), pages);

    // The first page holds the first lines and ends where the second page begins.
    const int linesPerPage = form.Pages.PageEnd(0) / int(Prefix.size() + LineData(1).size() + 1);
    const std::string first = PdfPageText(pdf, 1);
    // The stamped first line must be the first thing on the page that is not a blank or a line
    // break, whatever margin pdftotext renders as blanks.
    EXPECT_EQ(first.find(Prefix + LineData(1)), first.find_first_not_of(" \n"));
    EXPECT_NE(first.find(LineData(linesPerPage)), std::string::npos);
    EXPECT_EQ(first.find(LineData(linesPerPage + 1)), std::string::npos);
    EXPECT_NE(PdfPageText(pdf, 2).find(LineData(linesPerPage + 1)), std::string::npos);

    // Grey prefixes and blue data on white paper.
    const QString png = dir.filePath("page");
    RunTool("pdftoppm", {"-f", "1", "-l", "1", "-r", "100", "-png", "-singlefile", pdf, png});
    const QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    int blue = 0, grey = 0, white = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The limits leave room for smoothed glyph edges, which blend into the paper. Pixels
            // too pale for either colour and not pure white are counted nowhere.
            if (c.blue() > 180 && c.red() < 90 && c.green() < 90)
                ++blue;
            else if (qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12 &&
                     c.red() > 100 && c.red() < 170)
                ++grey;
            else if (c == Qt::white)
                ++white;
        }
    }
    EXPECT_GT(blue, 1000);
    EXPECT_GT(grey, 500);
    EXPECT_GT(white, page.width() * page.height() / 2);
}

TEST_F(PrintTest, TheMenusPrintWritesTheRangeAskedForEachCopyInTurn) {
    Fill(main, 500);
    range = {2, 3};
    copies = 2;
    NamedChild<QAction>(&main, "printAction")->trigger();
    EXPECT_FALSE(form.isVisible()); // printed without the preview
    EXPECT_TRUE(app.messages.shown.empty());
    const int pages = form.Pages.PageCount();
    // With more than three pages, the range 2 to 3 leaves out pages on both sides.
    ASSERT_GT(pages, 3);
    ASSERT_EQ(PdfPages(pdf), 4);
    // Page 2, page 3, page 2, page 3: each starts with the first line of its page.
    const int linesPerPage = form.Pages.PageEnd(0) / int(Prefix.size() + LineData(1).size() + 1);
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const int page = sheet % 2 == 1 ? 2 : 3;
        const std::string text = PdfPageText(pdf, sheet);
        EXPECT_EQ(text.find(Prefix + LineData((page - 1) * linesPerPage + 1)),
                  text.find_first_not_of(" \n"))
            << "sheet " << sheet;
    }

    // Cancelling the dialog prints nothing.
    QFile::remove(pdf);
    answer = false;
    NamedChild<QAction>(&main, "printAction")->trigger();
    // The file of the first print was removed above, so one found here could only come from the
    // cancelled print.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, ThePreviewsPrintButtonPrintsThePagesShownNotWhatArrivedSince) {
    Fill(main, 100);
    NamedChild<QAction>(&main, "printPreviewAction")->trigger();
    const int pages = form.Pages.PageCount();
    Fill(main, 400, 101);
    Click("printButton");
    ASSERT_EQ(PdfPages(pdf), pages);
    const std::string last = PdfPageText(pdf, pages);
    EXPECT_NE(last.find(LineData(100)), std::string::npos);
    EXPECT_EQ(last.find(LineData(101)), std::string::npos);
}

TEST_F(PrintTest, AFileThatCannotBeWrittenIsReported) {
    Fill(main, 10);
    pdf = dir.filePath("no such folder/view.pdf");
    NamedChild<QAction>(&main, "printAction")->trigger();
    ASSERT_EQ(app.messages.shown.size(), 1u);
    EXPECT_EQ(app.messages.shown[0].caption, "Print");
    EXPECT_NE(app.messages.shown[0].text.find("cannot be written"), std::string::npos);
}

} // namespace
