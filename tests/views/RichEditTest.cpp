/*
 * Checks the rich-text view on three levels. A typed suite puts the same edits through two widgets
 * and the test fake, so that engine code can be tested against the fake and still hold for the
 * widgets. A second group covers what concerns the widget itself: files, wrapping, fonts, wheel,
 * selection drawing and batches. The last test measures when the traffic view paints. A global
 * environment creates the one QApplication before the first fixture builds a widget. Colours are
 * compared by saving the content as RTF and reading it back.
 */
#include "views/RichEdit.h"
#include "text/rtf/Rtf.h"
#include "views/TrafficView.h"

#include "support/FakeRichEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

using text::ColorRef;
using text::richtext::ParagraphLimit;

// One application for the whole run, gone before the exit handlers run (a static one would be
// destroyed after Qt's own globals).
class QtApplication : public ::testing::Environment {
public:
    void SetUp() override {
        // Headless by default, also when the test runs without the environment CTest gives it.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication takes argc by reference and goes on using argv, so both are members
        // declared ahead of app_ and outlive it.
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "richedit_test";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};
// Registration happens during static initialisation, before the tests are run. GoogleTest takes
// ownership of the environment and deletes it; the variable exists just to have an initialiser
// that runs.
[[maybe_unused]] ::testing::Environment* const qtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

// kBlue and kRed are each other's bytes in reverse order, so swapped channels show up in them,
// while grey looks the same either way.
constexpr ColorRef kGrey = 0x808080, kBlue = 0xC80000, kRed = 0x0000C8;

rtf::Run RunOf(std::u16string text, ColorRef c) {
    return {std::move(text), {text::RedOf(c), text::GreenOf(c), text::BlueOf(c)}};
}

// The read goes through the saved bytes, so a comparison covers the writer as well as the view. An
// incomplete read fails the test with EXPECT, because ASSERT cannot be used in a function that
// returns a value.
std::vector<rtf::Paragraph> Paragraphs(const text::IRichEdit& edit) {
    rtf::ReadResult read = rtf::Read(edit.SaveToBytes());
    EXPECT_TRUE(read.complete) << read.error;
    return rtf::Normalized(read.document.paragraphs);
}

// The behaviour engine code relies on, checked on the widget and on the test fake alike.
template <typename T> class RichEditContract : public ::testing::Test {
protected:
    // The base class depends on the template parameter, so the tests have to reach this member
    // through this->edit. A new fixture is built for each test, and the edit starts empty.
    T edit;
};
using Implementations =
    ::testing::Types<views::RichEdit, views::TrafficView, testsupport::FakeRichEdit>;
TYPED_TEST_SUITE(RichEditContract, Implementations);

TYPED_TEST(RichEditContract, LinesAndPositionsCountOneCharacterPerBreak) {
    auto& e = this->edit;
    EXPECT_EQ(e.LineCount(), 1);
    EXPECT_EQ(e.TextLength(), 0);
    // CR LF, a lone CR and a lone LF each become one "\r". The text is then 11 characters long,
    // and its lines start at 0, 3, 6 and 9.
    e.InsertAtCaret(u"ab\r\ncd\ref\ngh");
    EXPECT_EQ(e.Text(), u"ab\rcd\ref\rgh");
    EXPECT_EQ(e.LineCount(), 4);
    const int starts[] = {0, 3, 6, 9};
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(e.LineStart(n), starts[n]);
    // A line number past the end gives the text length and a negative one gives 0, so callers can
    // compute a cut without checking the range first.
    EXPECT_EQ(e.LineStart(4), 11);
    EXPECT_EQ(e.LineStart(-1), 0);
    EXPECT_EQ(e.LineText(2), u"ef");
    EXPECT_EQ(e.LineText(4), u"");
    EXPECT_EQ(e.CaretPosition(), 11);
    EXPECT_EQ(e.CaretLine(), 3);
    EXPECT_EQ(e.CaretColumn(), 2);

    // Positions 4 to 7 hold "d", the break, "e" and "f": a break counts as one selected character.
    e.Select(4, 4);
    EXPECT_TRUE(e.HasSelection());
    EXPECT_EQ(e.SelectedText(), u"d\ref");
    // A negative length selects backwards from 8 to 4. The start is still reported as the lower
    // end, and the caret sits where the selection was drawn to.
    e.Select(8, -4);
    EXPECT_EQ(e.SelectionStart(), 4);
    EXPECT_EQ(e.SelectionLength(), 4);
    EXPECT_EQ(e.CaretPosition(), 4);
    // The largest int is clamped to the text length, 11, and the selection is dropped.
    e.SetCaretPosition(2147483647);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_EQ(e.CaretPosition(), 11);

    e.InsertAtCaret(u"\n");
    EXPECT_EQ(e.LineCount(), 5);
    EXPECT_EQ(e.LineText(4), u"");
    e.Clear();
    EXPECT_EQ(e.TextLength(), 0);
    EXPECT_EQ(e.LineCount(), 1);
}

TYPED_TEST(RichEditContract, CuttingToTheStartOfALineKeepsTheLastLines) {
    auto& e = this->edit;
    for (int i = 1; i <= 10; ++i)
        e.InsertAtCaret(u"line " + std::u16string(1, char16_t(u'0' + i % 10)) + u"\n");
    ASSERT_EQ(e.LineCount(), 11); // the last one is empty
    e.DeleteRange(0, e.LineStart(e.LineCount() - 5));
    EXPECT_EQ(e.LineCount(), 5);
    EXPECT_EQ(e.LineText(0), u"line 7");
    EXPECT_EQ(e.CaretPosition(), 0);
    // Four lines of 7 characters are left, so this removes 28 back to 7 and keeps the first line
    // with its break.
    e.DeleteRange(e.TextLength(), 7); // either order
    EXPECT_EQ(e.Text(), u"line 7\r");
    e.DeleteRange(0, e.LineStart(99)); // past the end: everything
    EXPECT_EQ(e.TextLength(), 0);
}

TYPED_TEST(RichEditContract, InsertionColourAppliesUntilTheCaretMoves) {
    auto& e = this->edit;
    e.MoveCaretToEnd();
    e.SetInsertionFont("Courier New", false, false, false);
    e.SetInsertionColor(kGrey);
    e.InsertAtCaret(u"[R] ");
    e.SetInsertionColor(kBlue);
    e.InsertAtCaret(u"01 02\n");
    e.InsertAtCaret(u"03");
    // A moved caret takes the attributes of the character before it.
    e.SetCaretPosition(1);
    // The new character follows "[", which is grey, so it must come out grey although blue was the
    // last insertion colour set.
    e.InsertAtCaret(u"x");
    e.Select(5, 2); // "01" in "[xR] 01 02"
    e.SetSelectionColor(kRed);
    e.Select(5, 2); // selecting it again changes nothing
    // The break after "[xR] 01 02" is position 10, so 11 and 12 are the "03" of the second line.
    e.Select(11, 2);
    e.SetInsertionColor(kRed); // with a selection it colours the selection too

    using P = rtf::Paragraph;
    const std::vector<P> expected = {
        P{{RunOf(u"[xR] ", kGrey), RunOf(u"01", kRed), RunOf(u" 02", kBlue)}},
        P{{RunOf(u"03", kRed)}},
    };
    EXPECT_EQ(Paragraphs(e), expected);
}

TYPED_TEST(RichEditContract, AppendsWithoutBreaksStartNewParagraphsAtInsertionBoundaries) {
    auto& e = this->edit;
    std::u16string all;
    // This makes 18000 characters without a single break, so the view has to start new paragraphs
    // on its own.
    for (int i = 0; i < 2000; ++i) {
        e.MoveCaretToEnd();
        e.InsertAtCaret(u"01 02 03 ");
        all += u"01 02 03 ";
    }
    ASSERT_GT(e.LineCount(), 1);
    std::u16string joined;
    for (int n = 0; n < e.LineCount(); ++n) {
        const std::u16string line = e.LineText(n);
        // A paragraph may run over the limit by one insertion of 9 characters, because the split
        // waits for the boundary between two insertions.
        EXPECT_LE(line.size(), ParagraphLimit + 9);
        EXPECT_EQ(line.size() % 9, 0u) << "line " << n << " cut inside an insertion";
        joined += line;
    }
    EXPECT_EQ(joined, all);

    // The largest traffic line (4096 bytes as hex pairs) stays one paragraph.
    e.Clear();
    // 4096 bytes at three characters each make 12288 characters. The two lines counted below are
    // this paragraph and the empty one after its break.
    std::u16string hexLine;
    for (int i = 0; i < 4096; ++i)
        hexLine += u"A5 ";
    e.InsertAtCaret(hexLine + u"\n");
    EXPECT_EQ(e.LineCount(), 2);

    // A single huge insertion is cut after a space where one is near, else at the limit.
    e.Clear();
    e.InsertAtCaret(std::u16string(3, u'x') + hexLine + hexLine);
    EXPECT_GT(e.LineCount(), 1);
    // The cut falls behind the space, so the space stays at the end of the earlier line.
    EXPECT_EQ(e.LineText(0).back(), u' ');
    EXPECT_LE(e.LineText(0).size(), ParagraphLimit);
    e.Clear();
    e.InsertAtCaret(std::u16string(5 * ParagraphLimit, u'z'));
    EXPECT_EQ(e.LineText(0).size(), ParagraphLimit);
}

TYPED_TEST(RichEditContract, PlainTextModeSavesAndLoadsPlainText) {
    auto& e = this->edit;
    e.SetPlainTextMode(true);
    e.InsertAtCaret(u"a\nb \u00e9\u20ac");
    // Breaks are held as "\r" but saved as "\n", and the text goes out as UTF-8 without a byte
    // order mark.
    EXPECT_EQ(e.SaveToBytes(), "a\nb \xC3\xA9\xE2\x82\xAC");

    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"x\r\ny\rz\n", u"x\ry\rz\r"},
        {"\xE9\xFF", u"\u00e9\u00ff"}, // not UTF-8: one character per byte
        {"\xEF\xBB\xBFok", u"ok"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(e.LoadFromBytes(c.bytes, false));
        EXPECT_EQ(e.Text(), c.text);
        EXPECT_EQ(e.CaretPosition(), 0);
        EXPECT_TRUE(e.PlainTextMode());
    }
    // Malformed RTF: what could be read is there, and the result says it was not all.
    EXPECT_FALSE(e.LoadFromBytes("{\\rtf1\\ansi partial text", true));
    EXPECT_EQ(e.Text(), u"partial text");
}

class RichEditWidget : public ::testing::Test {
protected:
    views::RichEdit edit;
};

TEST_F(RichEditWidget, ColouredLinesSurviveSaveAndLoadThroughAFile) {
    // The range takes in braces and the backslash, which are syntax in RTF, and characters above
    // 0x7F, which need escaping there. The tab added below has a control word of its own.
    std::u16string bytes;
    for (char16_t c = 0x20; c <= 0xFF; ++c)
        bytes += c;
    bytes += u'\t';
    for (int i = 0; i < 3; ++i) {
        edit.MoveCaretToEnd();
        edit.SetInsertionFont("Courier New", false, false, false);
        edit.SetInsertionColor(kGrey);
        edit.InsertAtCaret(u"[09:15:02.347 Rx] ");
        // The middle line alone is red, so a colour that slipped to a neighbouring line would be
        // noticed.
        edit.SetInsertionColor(i == 1 ? kRed : kBlue);
        edit.InsertAtCaret(bytes + u"\n");
    }
    const auto before = Paragraphs(edit);

    // The process id keeps test processes running side by side from sharing one file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("richedit-" + std::to_string(::getpid()) + ".rtf");
    // The temporary stream is flushed and closed at the end of this statement, before the file is
    // opened for reading.
    std::ofstream(file, std::ios::binary) << edit.SaveToBytes();
    std::ifstream in(file, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);

    views::RichEdit loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(saved, true));
    EXPECT_EQ(loaded.Text(), edit.Text());
    EXPECT_EQ(Paragraphs(loaded), before);
    // Three lines and the empty paragraph after the last break make four. In the second one, run 0
    // is the grey prefix and run 1 the coloured bytes.
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[1].runs.at(1), RunOf(bytes, kRed));
}

TEST_F(RichEditWidget, WordWrapToggleKeepsTextColoursAndCaret) {
    edit.resize(200, 100);
    edit.SetWordWrap(false);
    edit.SetInsertionColor(kBlue);
    // 300 characters cannot fit into a width of 200 pixels, so this line really wraps. The line
    // count below must stay 3 regardless, since lines are paragraphs and not rows on the screen.
    edit.InsertAtCaret(std::u16string(300, u'7') + u"\nshort\n");
    edit.SetInsertionColor(kRed);
    edit.InsertAtCaret(u"end");
    edit.SetCaretPosition(150);
    const std::string rtfBefore = edit.SaveToBytes();
    for (bool wrap : {true, false}) {
        edit.SetWordWrap(wrap);
        EXPECT_EQ(edit.WordWrap(), wrap);
        EXPECT_EQ(edit.SaveToBytes(), rtfBefore);
        EXPECT_EQ(edit.CaretPosition(), 150);
        EXPECT_EQ(edit.LineCount(), 3);
    }
}

TEST_F(RichEditWidget, AMissingFontFallsBackToTheSystemFixedPitchFont) {
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    EXPECT_EQ(views::RichEdit::ResolveFontFamily("No Such Font Ombrixa"), fixed);
    // Courier New may or may not be installed, so both outcomes are accepted here, and the checks
    // below use whichever name came back.
    const QString courier = views::RichEdit::ResolveFontFamily("Courier New");
    EXPECT_TRUE(courier == "Courier New" || courier == fixed) << courier.toStdString();

    edit.SetInsertionFont("Courier New", true, false, true);
    edit.InsertAtCaret(u"x");
    QTextCursor probe(edit.document());
    // A cursor without a selection reports the format of the character before it, so position 1 is
    // needed to see that of "x".
    probe.setPosition(1);
    EXPECT_EQ(probe.charFormat().fontFamilies().toStringList(), QStringList{courier});
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(probe.charFormat().fontUnderline());
    EXPECT_EQ(edit.font().family(), courier);
}

TEST_F(RichEditWidget, WheelNotchScrollsExactlyThreeLines) {
    edit.resize(300, 200);
    edit.SetWordWrap(false);
    for (int i = 0; i < 100; ++i)
        edit.InsertAtCaret(u"line\n");
    edit.SetCaretPosition(0);
    edit.show();
    edit.verticalScrollBar()->setValue(0);
    ASSERT_EQ(edit.FirstVisibleLine(), 0);

    // Qt gives wheel angles in eighths of a degree, and 120 is one notch of an ordinary wheel.
    // Negative angles scroll down, so the first visible line goes 0, 3, 3, 6, and two notches up
    // bring it back to 0.
    auto turn = [&](int angle) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(edit.viewport(), &event);
        EXPECT_TRUE(event.isAccepted());
    };
    turn(-120);
    EXPECT_EQ(edit.FirstVisibleLine(), 3);
    turn(-60); // half notches from a high-resolution wheel add up
    EXPECT_EQ(edit.FirstVisibleLine(), 3);
    turn(-60);
    EXPECT_EQ(edit.FirstVisibleLine(), 6);
    turn(240);
    EXPECT_EQ(edit.FirstVisibleLine(), 0);
}

TEST_F(RichEditWidget, BackgroundAndSelectionStayVisibleWithoutFocus) {
    // Many desktop styles draw an unfocused selection in a faint colour, or not at all.
    const QPalette appPalette = QApplication::palette();
    QPalette faint = appPalette;
    // The faint highlight equals the background colour set further down. A selection painted with
    // the inactive palette would vanish entirely, and the pixel count would not reach its
    // threshold.
    faint.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0xE6, 0xE6, 0xE6));
    QApplication::setPalette(faint);
    // The palette belongs to the whole application, so the destructor puts it back however the
    // test is left; otherwise later tests would run with the faint one.
    struct Restore {
        QPalette palette;
        ~Restore() { QApplication::setPalette(palette); }
    } restore{appPalette};

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* other = new QLineEdit;
    auto* view = new views::RichEdit;
    layout->addWidget(other);
    layout->addWidget(view);
    window.resize(300, 200);
    window.show();
    window.activateWindow();
    view->SetBackgroundColor(0xE6E6E6);
    view->InsertAtCaret(u"MMMMMMMMMMMMMMMMMMMM\n");
    view->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(view->HasFocus());
    view->Select(0, 20);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(view->HasFocus());

    const QImage image = view->viewport()->grab().toImage();
    // The active highlight colour is expected although the view has lost the focus. Pixels must
    // match exactly, so those covered by glyphs do not count.
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    int highlighted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            highlighted += image.pixelColor(x, y) == highlight;
    // 20 selected characters cover far more than 200 pixels of highlight.
    EXPECT_GT(highlighted, 200) << "selection not drawn while the view lacks focus";
    // This corner lies outside the single line of text and shows the plain background.
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), QColor(0xE6, 0xE6, 0xE6));
}

} // namespace

namespace {

// A batch of appends and cuts (what one pump tick does) ends with the same text and colours as
// the same edits made one by one, and leaves undo working.
TEST_F(RichEditWidget, BatchedEditsGiveTheSameContentAndKeepUndo) {
    views::RichEdit single, batched;
    const auto edit = [](views::RichEdit& view) {
        for (int i = 0; i < 50; ++i) {
            view.MoveCaretToEnd();
            view.SetInsertionColor(0x808080);
            view.InsertAtCaret(u"[t] ");
            view.SetInsertionColor(0xC80000);
            view.InsertAtCaret(u"01 02\n");
            // The count reaches 21 after 20 lines and is cut to 10, then again after 11 more, so
            // 50 rounds contain three cuts. Each cut is computed from LineCount and LineStart,
            // which must therefore be up to date in the middle of a batch as well.
            if (view.LineCount() > 20)
                view.DeleteRange(0, view.LineStart(view.LineCount() - 10));
        }
    };
    edit(single);
    batched.BeginBatch();
    batched.BeginBatch(); // pairs nest
    edit(batched);
    batched.EndBatch();
    // One BeginBatch is still open here, and the line count must already be right.
    EXPECT_EQ(batched.LineCount(), single.LineCount());
    batched.EndBatch();
    EXPECT_EQ(batched.Text(), single.Text());
    EXPECT_EQ(batched.SaveToBytes(), single.SaveToBytes());
    batched.MoveCaretToEnd();
    for (const char* key : {"t", "y", "p", "e", "d"}) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(&batched, &typed);
    }
    // One undo takes back all five typed letters as a single step and leaves the program's edits
    // alone.
    EXPECT_TRUE(batched.Undo());
    EXPECT_EQ(batched.Text(), single.Text());
}

} // namespace

namespace {

// The document reports each change to the layout and to assistive technology (which is sent the
// added text). A tick that cuts the oldest lines and appends new ones must report the cut and
// the appends apart, never one change spanning the whole view.
TEST_F(RichEditWidget, ACutInsideABatchIsReportedApartFromTheAppends) {
    views::RichEdit view;
    for (int i = 0; i < 200; ++i)
        view.InsertAtCaret(u"[t] 01 02 03 04 05 06 07 08\n");
    struct Change {
        int from, removed, added;
    };
    std::vector<Change> changes;
    // contentsChange gives a position with the characters removed and added there. A replacement
    // has both counts above zero, which is what the loop below rejects.
    QObject::connect(view.document(), &QTextDocument::contentsChange,
                     [&](int from, int removed, int added) {
                         changes.push_back({from, removed, added});
                     });
    const std::u16string line = u"[t] 11 12\n";
    view.BeginBatch();
    for (int i = 0; i < 5; ++i) {
        view.MoveCaretToEnd();
        view.InsertAtCaret(line);
    }
    // The cut sits between two groups of appends, so changes merely gathered up until EndBatch
    // would join into one large replacement.
    view.DeleteRange(0, view.LineStart(150));
    for (int i = 0; i < 5; ++i) {
        view.MoveCaretToEnd();
        view.InsertAtCaret(line);
    }
    view.EndBatch();

    ASSERT_FALSE(changes.empty());
    int added = 0;
    for (const Change& c : changes) {
        EXPECT_TRUE(c.removed == 0 || c.added == 0)
            << "one change from " << c.from << ": " << c.removed << " removed, " << c.added
            << " added";
        added += c.added;
    }
    // Ten lines of 10 characters make 100. A larger sum would mean that text already in the view
    // was reported as added again.
    EXPECT_EQ(added, int(10 * line.size()));
    // 200 lines plus 10 minus 150 leave 60, and the empty line after the last break makes 61.
    EXPECT_EQ(view.LineCount(), 200 + 10 - 150 + 1);
}

// A traffic view under a stream of lines paints at a pace instead of after every batch, shows
// the first lines after a quiet spell at once, and ends the stream showing its last line.
TEST(TrafficViewPaint, StreamedLinesPaintAtAPaceAndTheLastLineShows) {
    views::TrafficView view;
    view.SetPaintPacing(true);
    view.resize(400, 200);
    view.show();
    std::vector<qint64> paints;
    QElapsedTimer clock;
    clock.start();
    struct PaintLog : QObject {
        std::function<void()> onPaint;
        // Returning false passes the event on, so the viewport still paints and the log merely
        // watches.
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } log;
    // The callback has to be set before the filter is installed, because calling an empty
    // std::function throws.
    log.onPaint = [&] { paints.push_back(clock.elapsed()); };
    view.viewport()->installEventFilter(&log);
    auto appendBatch = [&](int n) {
        view.BeginBatch();
        view.MoveCaretToEnd();
        view.InsertAtCaret(u"[t] line " + std::u16string(1, char16_t(u'0' + n % 10)) + u"\n");
        view.EndBatch();
    };
    // Events are processed while waiting, so paint timers can fire; a plain sleep would hold them
    // back.
    auto wait = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    wait(100);

    // After a quiet spell: painted without waiting for any timer.
    paints.clear();
    appendBatch(0);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(paints.size(), 1u);

    // A batch every millisecond for 300 ms.
    paints.clear();
    const qint64 start = clock.elapsed();
    // Batch 0 went in before the stream, so n is also the number of batches appended so far.
    int n = 1;
    qint64 lastAppend = 0;
    while (clock.elapsed() - start < 300) {
        appendBatch(n++);
        lastAppend = clock.elapsed();
        QApplication::processEvents();
        QThread::msleep(1);
    }
    // Guards the load itself: with few appends the pacing limits below would prove little.
    EXPECT_GT(n, 100);
    wait(3 * views::TrafficView::PaintIntervalMs);
    ASSERT_GE(paints.size(), 3u);
    // The bound allows one paint per interval over the 300 ms, plus a few for the start and the
    // end of the stream.
    EXPECT_LE(qint64(paints.size()), 300 / views::TrafficView::PaintIntervalMs + 3);
    // The gap may fall 2 ms short of the interval, since both times are rounded to whole
    // milliseconds and timers are not exact.
    for (std::size_t i = 1; i < paints.size(); ++i)
        EXPECT_GE(paints[i] - paints[i - 1], views::TrafficView::PaintIntervalMs - 2)
            << "paints " << i - 1 << " and " << i;
    // The stream's end is painted, scrolled to its last line.
    EXPECT_GE(paints.back(), lastAppend);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // n batches of one line each, and the empty line after the last break.
    EXPECT_EQ(view.LineCount(), n + 1);
}

} // namespace
