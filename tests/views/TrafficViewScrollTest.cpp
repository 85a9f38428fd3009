// The receive view as the user watches traffic: scrolling through long and many lines, cuts at
// the top while the user looks elsewhere, and what the paint puts on screen.

#include "TrafficViewSupport.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace trafficviewtest;

TEST_F(TrafficViewTest, AppendedTrafficKeepsTheLastLineInView) {
    for (int n = 0; n < 500; ++n) {
        view.MoveCaretToEnd();
        view.InsertAtCaret(u"RX 01 02 03 04\n");
    }
    QApplication::processEvents();
    const int last = view.LineCount() - 1;
    EXPECT_GT(view.FirstVisibleLine(), 0);
    EXPECT_LE(view.FirstVisibleLine(), last);
    EXPECT_GE(view.FirstVisibleLine() + RowsShown(), last + 1) << "the last line is below the view";
    EXPECT_TRUE(CaretInView());
}

TEST_F(TrafficViewTest, AWheelNotchScrollsThreeLines) {
    view.setPlainText(Lines(100));
    view.SetCaretPosition(0);
    QApplication::processEvents();
    ASSERT_EQ(view.FirstVisibleLine(), 0);
    Wheel(view, -120);
    EXPECT_EQ(view.FirstVisibleLine(), 3);
    Wheel(view, -60);
    EXPECT_EQ(view.FirstVisibleLine(), 3) << "half a notch waits for the other half";
    Wheel(view, -60);
    EXPECT_EQ(view.FirstVisibleLine(), 6);
    Wheel(view, 240);
    EXPECT_EQ(view.FirstVisibleLine(), 0);
    // A click after a wheel lands on the line under the pointer.
    Wheel(view, -120);
    Click(view, At(view, view.LineStart(5) + 2));
    EXPECT_EQ(view.CaretLine(), 5);
    EXPECT_EQ(view.CaretColumn(), 2);
}

// A 12,000-character line without wrapping: laid out only around the columns shown, yet the
// caret, the points and the scroll bar agree all along it.
TEST_F(TrafficViewTest, ALongUnwrappedLineScrollsSidewaysToTheCaret) {
    QString longLine;
    for (int n = 0; n < 1200; ++n)
        longLine +=
            QStringLiteral("%1 ").arg(n % 1000, 3, 10, QLatin1Char('0')).leftJustified(10, u'.');
    ASSERT_EQ(longLine.size(), 12000);
    view.setPlainText("short\n" + longLine + "\nafter");
    const int lineStart = view.LineStart(1);
    view.SetCaretPosition(lineStart);
    Key(view, Qt::Key_End);
    EXPECT_EQ(view.CaretPosition(), lineStart + 12000);
    EXPECT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(CaretInView()) << "caret at x " << view.CaretRect(view.CaretPosition()).x();

    for (int column : {11990, 11000, 8000}) {
        const int position = lineStart + column;
        view.SetCaretPosition(position);
        ASSERT_TRUE(CaretInView()) << column;
        EXPECT_EQ(view.PositionAt(At(view, position)), position) << column;
        Click(view, At(view, position + 3));
        EXPECT_EQ(view.CaretPosition(), position + 3) << column;
    }
    // Typing far along the line lands where the caret is.
    view.SetCaretPosition(lineStart + 11000);
    Type(view, "#");
    EXPECT_EQ(view.LineText(1)[11000], u'#');
    Key(view, Qt::Key_Home);
    EXPECT_EQ(view.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(CaretInView());
}

// Down onto a short line scrolls back to the left edge; Up returns to the column left, far to
// the right, not to the one at the same place on screen.
TEST_F(TrafficViewTest, UpAndDownKeepTheColumnAcrossASidewaysScroll) {
    view.setPlainText(QString(200, u'x') + "\nab");
    view.SetCaretPosition(190);
    ASSERT_GT(view.horizontalScrollBar()->value(), 0);
    Key(view, Qt::Key_Down);
    EXPECT_EQ(view.CaretPosition(), 203);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(view.CaretPosition(), 190);
    EXPECT_TRUE(CaretInView());
}

// A sideways move sets the column Up and Down keep from then on.
TEST_F(TrafficViewTest, UpAndDownTakeTheColumnOfTheLastSidewaysMove) {
    view.setPlainText("abcdef\nabcdef\nabcdef");
    view.SetCaretPosition(1);
    Key(view, Qt::Key_Down);
    ASSERT_EQ(view.CaretPosition(), 8);
    Key(view, Qt::Key_Right);
    Key(view, Qt::Key_Down);
    EXPECT_EQ(view.CaretPosition(), 16);
}

// Undo and redo of a paste of many lines leave scroll bars that fit the text they leave.
TEST_F(TrafficViewTest, UndoAndRedoLeaveTheScrollBarsFittingTheText) {
    view.setPlainText(Lines(5));
    QApplication::clipboard()->setText(Lines(200));
    view.MoveCaretToEnd();
    Ctrl(view, 'V');
    const int longMaximum = view.verticalScrollBar()->maximum();
    ASSERT_GT(longMaximum, 150);
    Ctrl(view, 'Z');
    EXPECT_EQ(view.LineCount(), 5);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    Ctrl(view, 'Y');
    EXPECT_EQ(view.verticalScrollBar()->maximum(), longMaximum);
    EXPECT_TRUE(CaretInView());
}

// A line of tabs is wider than its characters: its end can still be scrolled to and the caret
// there is shown.
TEST_F(TrafficViewTest, TabsWidenTheLineTheViewScrollsOver) {
    Type(view, QString(60, u'\t') + "x");
    QApplication::processEvents();
    EXPECT_TRUE(CaretInView());
    const int end = view.CaretRect(view.CaretPosition()).x() + view.horizontalScrollBar()->value();
    EXPECT_GE(view.horizontalScrollBar()->maximum() + view.viewport()->width(), end);
}

TEST_F(TrafficViewTest, AWrappedLongLineTakesManyRowsAndUpDownMoveByRows) {
    view.SetWordWrap(true);
    QString longLine;
    for (int n = 0; n < 2000; ++n)
        longLine += QStringLiteral("ab cd "); // 12,000 characters with blanks to wrap at
    view.setPlainText("top\n" + longLine + "\nbottom");
    QApplication::processEvents();
    const int lineStart = view.LineStart(1);
    const int rowHeight = view.CaretRect(0).height();
    const int firstRowY = view.CaretRect(lineStart).y();
    EXPECT_GT(view.CaretRect(lineStart + 200).y(), firstRowY) << "the line does not wrap";
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);

    view.SetCaretPosition(lineStart + 2); // row 0 of the long line
    const QRect before = view.CaretRect(view.CaretPosition());
    Key(view, Qt::Key_Down);
    EXPECT_EQ(view.CaretLine(), 1) << "Down left the wrapped line";
    const QRect down = view.CaretRect(view.CaretPosition());
    EXPECT_EQ(down.y(), before.y() + rowHeight);
    EXPECT_EQ(down.x(), before.x());
    Key(view, Qt::Key_Down);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(view.CaretRect(view.CaretPosition()).y(), before.y() + rowHeight);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(view.CaretPosition(), lineStart + 2);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(view.CaretLine(), 0);
    // Up from the next line lands on the wrapped line's last row.
    view.SetCaretPosition(view.LineStart(2) + 2);
    Key(view, Qt::Key_Up);
    EXPECT_EQ(view.CaretLine(), 1);
    EXPECT_GT(view.CaretColumn(), 11900);
    EXPECT_TRUE(CaretInView());

    // Far down the line, the caret stays on screen and End ends the row, not the line.
    view.SetCaretPosition(lineStart + 9000);
    EXPECT_TRUE(CaretInView());
    Key(view, Qt::Key_End);
    EXPECT_EQ(view.CaretLine(), 1);
    EXPECT_LT(view.CaretColumn(), 12000);
    EXPECT_EQ(view.CaretRect(view.CaretPosition()).y(), view.CaretRect(lineStart + 9000).y());
    EXPECT_EQ(view.PositionAt(At(view, lineStart + 9000)), lineStart + 9000);
}

// --- cuts at the top ----------------------------------------------------------------------------

// Auto clear cuts whole lines at the top while the user has text selected or reads the start.
TEST_F(TrafficViewTest, CuttingLinesAtTheTopKeepsTextCaretAndViewConsistent) {
    const struct {
        const char* name;
        std::function<void(TrafficView&)> prepare;
    } cases[] = {
        {"with a selection", [](TrafficView& v) { v.Select(v.LineStart(150) + 1, 30); }},
        {"scrolled to the top",
         [](TrafficView& v) {
             v.SetCaretPosition(0);
             v.verticalScrollBar()->setValue(0);
         }},
        {"scrolled to the middle", [](TrafficView& v) { v.verticalScrollBar()->setValue(120); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPlainText(Lines(200));
        view.MoveCaretToEnd();
        QApplication::processEvents();
        c.prepare(view);
        QApplication::processEvents();

        view.DeleteTextBefore(view.LineStart(160));
        QApplication::processEvents();
        EXPECT_EQ(view.LineCount(), 40);
        EXPECT_EQ(view.LineText(0), u"line 160");
        EXPECT_EQ(view.CaretPosition(), view.TextLength());
        EXPECT_FALSE(view.HasSelection());
        EXPECT_GE(view.FirstVisibleLine(), 0);
        EXPECT_LT(view.FirstVisibleLine(), view.LineCount());
        EXPECT_EQ(view.verticalScrollBar()->value(), view.FirstVisibleLine());
        EXPECT_TRUE(CaretInView());
        // What the view shows and where it takes a click agree with the text.
        Click(view, At(view, view.LineStart(39) + 3));
        EXPECT_EQ(view.CaretPosition(), view.LineStart(39) + 3);
        Type(view, "!");
        EXPECT_EQ(view.LineText(39), u"lin!e 199");
    }
}

// --- painting ----------------------------------------------------------------------------------

TEST_F(TrafficViewTest, PaintShowsTheTextInItsColour) {
    view.SetBackgroundColor(0xFFFFFF);
    view.SetInsertionColor(kRed);
    view.InsertAtCaret(u"MMMMMMMMMMMMMMMMMMMM\nWWWWWWWWWW");
    view.SetInsertionColor(0x808080);
    view.InsertAtCaret(u"\nplain");
    QApplication::processEvents();

    // Text is drawn smoothed: its pixels blend the colour into the background, so count those
    // clearly of red's hue.
    const QImage image = view.viewport()->grab().toImage();
    const int plainTop = view.CaretRect(view.LineStart(2)).y();
    int reds = 0, redsInPlain = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const bool red = pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60;
            reds += red;
            redsInPlain += red && y >= plainTop;
        }
    // 30 solid capitals leave far more than 100 such pixels.
    EXPECT_GT(reds, 100) << "the red text is not drawn";
    EXPECT_EQ(redsInPlain, 0) << "the grey line is drawn red";
    EXPECT_EQ(image.pixelColor(image.width() - 5, image.height() - 5), QColor(Qt::white));
}

} // namespace
