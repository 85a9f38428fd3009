// The receive view driven as a user drives it: keys, clipboard, mouse and wheel sent as real
// events to a shown view, scrolling through long and many lines, cuts at the top while the user
// looks elsewhere, and what the paint puts on screen.

#include "views/TrafficView.h"
#include "support/GuiApp.h"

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

using text::ColorRef;
using views::TrafficView;

constexpr ColorRef kRed = 0x0000C8; // 0x00BBGGRR

// As the keyboard delivers it.
void Key(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
         const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&widget, &release);
}
void Type(QWidget& widget, const QString& text) {
    for (QChar c : text)
        Key(widget, c == u'\t' ? int(Qt::Key_Tab) : c.toUpper().unicode(), Qt::NoModifier,
            QString(c));
}
void Ctrl(QWidget& widget, char letter) {
    Key(widget, Qt::Key_A + (letter - 'A'), Qt::ControlModifier,
        QString(QChar(char16_t(letter - 'A' + 1))));
}

// A mouse event on the viewport, where the view takes them.
void Mouse(TrafficView& view, QEvent::Type type, QPoint at, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), view.viewport()->mapToGlobal(QPointF(at)), button, buttons,
                      modifiers);
    QApplication::sendEvent(view.viewport(), &event);
}
void Click(TrafficView& view, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton, modifiers);
}
void Wheel(TrafficView& view, int angle) {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

// Where the caret at `position` is drawn, as a point to aim the mouse at.
QPoint At(const TrafficView& view, int position) {
    return view.CaretRect(position).center();
}

std::string TextOf(const TrafficView& view) {
    return view.toPlainText().toStdString();
}

// The whole text as the program writes it in: one line per entry.
QString Lines(int count, const QString& prefix = QStringLiteral("line ")) {
    QStringList lines;
    for (int n = 0; n < count; ++n)
        lines << prefix + QString::number(n);
    return lines.join(u'\n');
}

class TrafficViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(400, 300);
        view.show();
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
    }
    // The number of whole rows the viewport shows.
    int RowsShown() const { return view.viewport()->height() / view.CaretRect(0).height(); }
    // The caret's rectangle lies inside the viewport.
    bool CaretInView() const {
        return view.viewport()->rect().contains(view.CaretRect(view.CaretPosition()));
    }

    testsupport::WithGuiApp app;
    TrafficView view;
};

// --- keyboard ----------------------------------------------------------------------------------

TEST_F(TrafficViewTest, TypingInsertsAtTheCaretInTheInsertionColour) {
    view.setPlainText("abc\ndef");
    view.SetCaretPosition(1);
    view.SetInsertionColor(kRed);
    Type(view, "XY");
    EXPECT_EQ(TextOf(view), "aXYbc\ndef");
    EXPECT_EQ(view.CaretPosition(), 3);
    const text::LineStore& store = view.Store();
    EXPECT_EQ(store.Style(store.StyleAt(1)).color, kRed);
    EXPECT_EQ(store.Style(store.StyleAt(2)).color, kRed);
    EXPECT_NE(store.Style(store.StyleAt(3)).color, kRed) << "the old text kept its colour";
}

struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

TEST_F(TrafficViewTest, EditingKeysChangeTheTextAroundTheCaret) {
    const struct {
        const char* name;
        int caret;
        std::vector<KeyStroke> keys;
        std::string text;
        int caretAfter;
    } cases[] = {
        {"backspace", 2, {{Qt::Key_Backspace}}, "ac\ndef", 1},
        {"delete", 1, {{Qt::Key_Delete}}, "ac\ndef", 1},
        {"backspace joins lines", 4, {{Qt::Key_Backspace}}, "abcdef", 3},
        {"delete joins lines", 3, {{Qt::Key_Delete}}, "abcdef", 3},
        {"backspace at the start", 0, {{Qt::Key_Backspace}}, "abc\ndef", 0},
        {"delete at the end", 7, {{Qt::Key_Delete}}, "abc\ndef", 7},
        {"enter breaks the line", 1, {{Qt::Key_Return}}, "a\nbc\ndef", 2},
        {"select all and type",
         2,
         {{Qt::Key_A, Qt::ControlModifier, "\x01"}, {Qt::Key_Z, {}, "z"}},
         "z",
         1},
        {"shift-selection then backspace",
         2,
         {{Qt::Key_Right, Qt::ShiftModifier},
          {Qt::Key_Right, Qt::ShiftModifier},
          {Qt::Key_Right, Qt::ShiftModifier},
          {Qt::Key_Backspace}},
         "abef",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPlainText("abc\ndef");
        view.SetCaretPosition(c.caret);
        for (const KeyStroke& k : c.keys)
            Key(view, k.key, k.modifiers, k.text);
        EXPECT_EQ(TextOf(view), c.text);
        EXPECT_EQ(view.CaretPosition(), c.caretAfter);
        EXPECT_FALSE(view.HasSelection());
    }
}

TEST_F(TrafficViewTest, MovingKeysPlaceTheCaretAndShiftExtendsTheSelection) {
    // Lines start at 0, 7 and 10.
    const QString text = QStringLiteral("abcdef\nab\nabcdef");
    const struct {
        const char* name;
        int caret;
        std::vector<KeyStroke> keys;
        int caretAfter;
        int anchorAfter; // equal to caretAfter: no selection
    } cases[] = {
        {"right", 2, {{Qt::Key_Right}}, 3, 3},
        {"right over the break", 6, {{Qt::Key_Right}}, 7, 7},
        {"left over the break", 7, {{Qt::Key_Left}}, 6, 6},
        {"home", 9, {{Qt::Key_Home}}, 7, 7},
        {"end", 8, {{Qt::Key_End}}, 9, 9},
        {"ctrl+home", 12, {{Qt::Key_Home, Qt::ControlModifier}}, 0, 0},
        {"ctrl+end", 3, {{Qt::Key_End, Qt::ControlModifier}}, 16, 16},
        {"up and down keep the column", 5, {{Qt::Key_Down}, {Qt::Key_Down}}, 15, 15},
        {"down onto a short line stops at its end", 5, {{Qt::Key_Down}}, 9, 9},
        {"up from the last line", 15, {{Qt::Key_Up}, {Qt::Key_Up}}, 5, 5},
        {"shift+right twice",
         1,
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}},
         3,
         1},
        {"shift+down", 2, {{Qt::Key_Down, Qt::ShiftModifier}}, 9, 2},
        {"shift+end then shift+left",
         1,
         {{Qt::Key_End, Qt::ShiftModifier}, {Qt::Key_Left, Qt::ShiftModifier}},
         5,
         1},
        {"left collapses a selection to its start",
         1,
         {{Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Right, Qt::ShiftModifier}, {Qt::Key_Left}},
         1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.setPlainText(text);
        view.SetCaretPosition(c.caret);
        for (const KeyStroke& k : c.keys)
            Key(view, k.key, k.modifiers, k.text);
        EXPECT_EQ(view.CaretPosition(), c.caretAfter);
        EXPECT_EQ(view.SelectionStart(), std::min(c.caretAfter, c.anchorAfter));
        EXPECT_EQ(view.SelectionLength(), std::abs(c.caretAfter - c.anchorAfter));
    }
}

TEST_F(TrafficViewTest, PageDownMovesAScreenAndKeepsTheCaretInView) {
    view.setPlainText(Lines(200));
    view.SetCaretPosition(2); // column 2 of line 0
    const int rows = RowsShown();
    ASSERT_GT(rows, 3);
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(view.CaretLine(), rows);
    EXPECT_EQ(view.CaretColumn(), 2);
    EXPECT_GT(view.FirstVisibleLine(), 0);
    EXPECT_TRUE(CaretInView());
    Key(view, Qt::Key_PageDown);
    EXPECT_EQ(view.CaretLine(), 2 * rows);
    EXPECT_TRUE(CaretInView());
    Key(view, Qt::Key_PageUp);
    EXPECT_EQ(view.CaretLine(), rows);
    EXPECT_TRUE(CaretInView());
}

// The program appends traffic at the end between the user's keystrokes: undo takes back only
// what the user typed, and redo puts it back, the traffic staying put.
TEST_F(TrafficViewTest, UndoAndRedoTakeTheUsersTypingAndLeaveTheTraffic) {
    view.setPlainText("log\n");
    view.MoveCaretToEnd();
    Type(view, "ab");
    view.MoveCaretToEnd();
    view.InsertAtCaret(u"\nRX 01 02");
    QApplication::processEvents();
    ASSERT_EQ(TextOf(view), "log\nab\nRX 01 02");

    Ctrl(view, 'Z');
    EXPECT_EQ(TextOf(view), "log\n\nRX 01 02");
    Ctrl(view, 'Y');
    EXPECT_EQ(TextOf(view), "log\nab\nRX 01 02");
    Ctrl(view, 'Z');
    Key(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1A");
    EXPECT_EQ(TextOf(view), "log\nab\nRX 01 02") << "Ctrl+Shift+Z redoes as well";
    EXPECT_FALSE(view.CanRedo());
}

TEST_F(TrafficViewTest, TabTypesATabAndCtrlTabLeavesTheView) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* traffic = new TrafficView;
    auto* other = new QLineEdit;
    layout->addWidget(traffic);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    traffic->setFocus();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return traffic->hasFocus(); }));

    Type(*traffic, "a\tb");
    EXPECT_EQ(TextOf(*traffic), "a\tb");
    EXPECT_TRUE(traffic->hasFocus());
    Key(*traffic, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(testsupport::ProcessEventsUntil([&] { return other->hasFocus(); }, 1000));
    EXPECT_EQ(TextOf(*traffic), "a\tb");
}

// --- clipboard ---------------------------------------------------------------------------------

TEST_F(TrafficViewTest, CopyCutAndPasteGoThroughTheClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    view.setPlainText("one\ntwo\nthree");
    view.Select(2, 5); // "e", the break, "two"
    Ctrl(view, 'C');
    EXPECT_EQ(clipboard->text().toStdString(), "e\ntwo");
    EXPECT_EQ(TextOf(view), "one\ntwo\nthree");

    view.Select(2, 6); // and the break after "two"
    Ctrl(view, 'X');
    EXPECT_EQ(clipboard->text().toStdString(), "e\ntwo\n");
    EXPECT_EQ(TextOf(view), "onthree");
    EXPECT_EQ(view.CaretPosition(), 2);
    Ctrl(view, 'Z');
    EXPECT_EQ(TextOf(view), "one\ntwo\nthree");

    clipboard->setText("A\r\nB");
    view.SetCaretPosition(3);
    Ctrl(view, 'V');
    EXPECT_EQ(TextOf(view), "oneA\nB\ntwo\nthree") << "a pasted CR LF is one break";
    EXPECT_EQ(view.CaretPosition(), 6);
    view.Select(0, 3);
    Ctrl(view, 'V');
    EXPECT_EQ(TextOf(view), "A\nBA\nB\ntwo\nthree") << "a paste replaces the selection";
}

// --- mouse -------------------------------------------------------------------------------------

TEST_F(TrafficViewTest, ClicksAndDragsPlaceTheCaretAndSelect) {
    view.setPlainText("alpha beta gamma\nsecond line here\nthird");
    QApplication::processEvents();

    Click(view, At(view, 8));
    EXPECT_EQ(view.CaretPosition(), 8);
    EXPECT_FALSE(view.HasSelection());
    Click(view, At(view, 20)); // on the second line
    EXPECT_EQ(view.CaretPosition(), 20);

    // A drag from the second line back to the first selects between.
    Mouse(view, QEvent::MouseButtonPress, At(view, 24), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(view, 15), Qt::LeftButton);
    Mouse(view, QEvent::MouseMove, At(view, 3), Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, At(view, 3), Qt::NoButton);
    EXPECT_EQ(view.SelectionStart(), 3);
    EXPECT_EQ(view.SelectionLength(), 21);
    EXPECT_EQ(view.CaretPosition(), 3);

    // Shift+click moves the caret's end of the selection only.
    Click(view, At(view, 36), Qt::ShiftModifier);
    EXPECT_EQ(view.SelectionStart(), 24);
    EXPECT_EQ(view.SelectionLength(), 12);

    // A press and release inside the selection, without moving, collapses it there.
    Mouse(view, QEvent::MouseButtonPress, At(view, 30), Qt::LeftButton);
    EXPECT_TRUE(view.HasSelection()) << "the press alone may start a drag of the selection";
    Mouse(view, QEvent::MouseButtonRelease, At(view, 30), Qt::NoButton);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(view.CaretPosition(), 30);
}

TEST_F(TrafficViewTest, ADoubleClickSelectsTheWordUnderThePointer) {
    view.setPlainText("alpha beta_2 gamma\nx");
    QApplication::processEvents();
    const QPoint inBeta = At(view, 8);
    Mouse(view, QEvent::MouseButtonPress, inBeta, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, inBeta, Qt::NoButton);
    Mouse(view, QEvent::MouseButtonDblClick, inBeta, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, inBeta, Qt::NoButton);
    EXPECT_EQ(view.SelectedText(), u"beta_2");
}

// --- scrolling ---------------------------------------------------------------------------------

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
