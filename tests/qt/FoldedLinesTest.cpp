// A traffic view shows long lines folded into short paragraphs; whatever reads its text must
// still get every line whole and every byte as it was.

#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "platform/rtf/Rtf.h"
#include "support/GuiApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <functional>

namespace {

constexpr int Width = 40;

// n bytes as the view's hex pairs, counting up from `first`.
std::u16string HexPairs(int n, int first = 0) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        const int b = (first + i) & 0xFF;
        text += digits[b >> 4];
        text += digits[b & 15];
        text += u' ';
    }
    return text;
}

std::u16string FromQ(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          std::size_t(text.size()));
}

struct FoldedView : ::testing::Test {
    testsupport::WithGuiApp app;
    FoldedView() { view.SetFoldWidth(Width); }

    // Appends a line as the traffic pump does: prefix, then data and its break.
    void Append(const std::u16string& prefix, const std::u16string& data) {
        view.MoveCaretToEnd();
        view.InsertAtCaret(prefix);
        view.InsertAtCaret(data + u"\n");
    }
    int Paragraphs() const { return view.document()->blockCount(); }
    int LongestParagraph() const {
        int longest = 0;
        for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
            longest = std::max(longest, b.length() - 1);
        return longest;
    }

    platform::RichEdit view;
};

TEST_F(FoldedView, ALongLineIsShownInShortParagraphsAndReadAsOneLine) {
    const std::u16string prefix = u"R[12:00:00.000]";
    const std::u16string first = HexPairs(100), second = u"short", third = HexPairs(60, 7);
    Append(prefix, first);
    Append(prefix, second);
    Append(prefix, third);
    const std::u16string lines[] = {prefix + first, prefix + second, prefix + third};
    const std::u16string all = lines[0] + u"\r" + lines[1] + u"\r" + lines[2] + u"\r";

    EXPECT_GT(Paragraphs(), 4 + 300 / Width);
    EXPECT_LE(LongestParagraph(), Width);
    EXPECT_EQ(view.LineCount(), 4); // and the empty one after the last break
    EXPECT_EQ(view.Text(), all);
    EXPECT_EQ(view.TextLength(), int(all.size()));
    int start = 0;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(view.LineText(n), lines[n]);
        EXPECT_EQ(view.LineStart(n), start);
        start += int(lines[n].size()) + 1;
    }

    // The caret, a selection and a search across folds count as in the unfolded text.
    const int inside = int(prefix.size() + 250);
    view.SetCaretPosition(inside);
    EXPECT_EQ(view.CaretLine(), 0);
    EXPECT_EQ(view.CaretColumn(), inside);
    view.SetCaretPosition(view.LineStart(2) + 100);
    EXPECT_EQ(view.CaretLine(), 2);
    EXPECT_EQ(view.CaretColumn(), 100);
    view.Select(10, int(all.size()) - 20);
    EXPECT_EQ(view.SelectedText(), all.substr(10, all.size() - 20));
    const std::u16string spanning = first.substr(30, 60); // longer than a paragraph
    const int found = view.Find(QString::fromStdU16String(spanning), 0, true);
    EXPECT_EQ(found, int(prefix.size()) + 30);
    EXPECT_EQ(view.Find(QString::fromStdU16String(third.substr(0, 50)), found + 1, true),
              view.LineStart(2) + int(prefix.size()));

    // Saved as plain text and as RTF, and copied to the clipboard: one line each.
    view.SetPlainTextMode(true);
    std::u16string plain = all;
    std::replace(plain.begin(), plain.end(), u'\r', u'\n');
    const std::string saved = view.SaveToBytes();
    EXPECT_EQ(std::u16string(saved.begin(), saved.end()), plain);
    view.SetPlainTextMode(false);
    const rtf::ReadResult rtf = rtf::Read(view.SaveToBytes());
    ASSERT_TRUE(rtf.complete) << rtf.error;
    const auto paragraphs = rtf::Normalized(rtf.document.paragraphs);
    ASSERT_EQ(paragraphs.size(), 4u);
    for (int n = 0; n < 3; ++n) {
        std::u16string text;
        for (const rtf::Run& run : paragraphs[std::size_t(n)].runs)
            text += run.text;
        EXPECT_EQ(text, lines[n]);
    }
    view.selectAll();
    view.copy();
    EXPECT_EQ(FromQ(QApplication::clipboard()->text()), plain);
}

// Terminal display: data flows in without breaks. The view still never grows a long paragraph,
// its lines stay as bounded as in a view that does not fold (auto-clear has lines to cut), and
// the text is the data as it came.
TEST_F(FoldedView, AStreamWithoutBreaksStaysInShortParagraphsAndBoundedLines) {
    platform::RichEdit unfolded;
    std::u16string all;
    for (int i = 0; i < 2000; ++i) {
        const std::u16string piece = HexPairs(1 + i % 7, i);
        for (platform::RichEdit* v : {&view, &unfolded}) {
            v->MoveCaretToEnd();
            v->InsertAtCaret(piece);
        }
        all += piece;
    }
    ASSERT_GT(unfolded.LineCount(), 2);
    EXPECT_EQ(view.LineCount(), unfolded.LineCount());
    std::u16string joined;
    for (int n = 0; n < view.LineCount(); ++n) {
        EXPECT_EQ(view.LineText(n), unfolded.LineText(n)) << n;
        joined += view.LineText(n);
    }
    EXPECT_EQ(joined, all);
    EXPECT_LE(LongestParagraph(), Width + 2); // a hex pair past the width at most
    EXPECT_GT(Paragraphs(), int(all.size()) / (Width + 3));
}

TEST_F(FoldedView, CuttingTheTopKeepsTheLastLinesWhole) {
    for (int n = 0; n < 30; ++n)
        Append(u"", HexPairs(20 + n, n));
    ASSERT_EQ(view.LineCount(), 31);
    view.DeleteTextBefore(view.LineStart(20));
    EXPECT_EQ(view.LineCount(), 11);
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(view.LineText(n), HexPairs(40 + n, 20 + n)) << n;
    EXPECT_EQ(view.CaretPosition(), view.TextLength());
}

// The user's own breaks in a folded line are breaks; taking one back restores the line.
TEST_F(FoldedView, TypedAndPastedBreaksEndTheLineAndUndoJoinsItAgain) {
    const std::u16string line = HexPairs(50);
    Append(u"", line);
    struct {
        const char* what;
        std::function<void()> edit;
    } cases[] = {
        {"Enter",
         [&] {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
             QApplication::sendEvent(&view, &enter);
         }},
        {"paste",
         [&] {
             QApplication::clipboard()->setText("\n");
             view.paste();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view.SetCaretPosition(100); // inside a continuation paragraph
        ASSERT_TRUE(platform::FoldedLines::Continues(view.textCursor().block()));
        c.edit();
        EXPECT_EQ(view.LineCount(), 3);
        EXPECT_EQ(view.LineText(0), line.substr(0, 100));
        EXPECT_EQ(view.LineText(1), line.substr(100));
        EXPECT_EQ(view.CaretLine(), 1);
        EXPECT_EQ(view.CaretColumn(), 0);
        ASSERT_TRUE(view.Undo());
        EXPECT_EQ(view.LineCount(), 2);
        EXPECT_EQ(view.LineText(0), line);
    }
    // Deleting a blank that is a fold joins the paragraphs: the line just loses that blank.
    view.SetCaretPosition(view.LineText(0).find(u' ', Width - 4));
    QTextCursor at = view.textCursor();
    const bool wasFold = at.atBlockEnd();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&view, &del);
    std::u16string expected = line;
    expected.erase(std::size_t(at.position()), 1);
    EXPECT_TRUE(wasFold);
    EXPECT_EQ(view.LineText(0), expected);
    EXPECT_EQ(view.LineCount(), 2);
}

TEST(FoldPoint, FoldsAtABlankNearTheWidthOrNotAtAll) {
    using platform::FoldedLines;
    constexpr auto npos = std::u16string_view::npos;
    const struct {
        const char16_t* piece;
        std::size_t length;
        int width;
        std::size_t fold;
    } cases[] = {
        {u"AA BB CC", 0, 10, npos},  // fits
        {u"AA BB CC", 0, 0, npos},   // no width: never folds
        {u"AA BB CC DD", 0, 10, 8},  // the last blank within the width
        {u"AA BB CC DD", 4, 10, 5},  // the paragraph holds 4 already
        {u"AABBCCDDEE", 0, 5, npos}, // no blank
        {u"ABCDEFGH IJ", 0, 5, 8},   // none before the width: the first after it
        {u"05 06 ", 38, 40, 2},      // a small append to a nearly full paragraph
        {u" AABBCCDDEE", 12, 5, 0},  // a full paragraph folds at a leading blank
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldedLines::FoldPoint(c.piece, c.length, c.width), c.fold)
            << QString::fromStdU16String(c.piece).toStdString();
}

} // namespace
