// The receive view driven as a user drives it: keys, clipboard and mouse sent as real events to
// a shown view.

#include "views/TrafficView.h"
#include "TrafficViewSupport.h"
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

using namespace trafficviewtest;

// --- keyboard ----------------------------------------------------------------------------------

TEST_F(TrafficViewTest, TypingInsertsAtTheCaretInTheInsertionColour) {
    view.setPlainText("abc\ndef");
    view.SetCaretPosition(1);
    view.SetInsertionColor(kRed);
    Type(view, "XY");
    EXPECT_EQ(TextOf(view), "aXYbc\ndef");
    EXPECT_EQ(view.CaretPosition(), 3);
    // Styles are read from the store by position: 1 and 2 are the typed X and Y, and 3 is the old
    // b, pushed right from position 1.
    const text::LineStore& store = view.Store();
    EXPECT_EQ(store.Style(store.StyleAt(1)).color, kRed);
    EXPECT_EQ(store.Style(store.StyleAt(2)).color, kRed);
    EXPECT_NE(store.Style(store.StyleAt(3)).color, kRed) << "the old text kept its colour";
}

// One key press of a table row. The defaults let a row name just the key; the text is filled in
// where the event should carry a character, as with the control character 0x01 that goes with
// Ctrl+A.
struct KeyStroke {
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QString text = {};
};

// A break counts as one position, so in "abc\ndef" the break is at 3, d is at 4 and the end is at
// 7. The row that selects with Shift starts at 2, reaches 5 after three steps and so removes c,
// the break and d, leaving "abef" with the caret back at 2.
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
    // Each row sets the text and the caret anew, so it does not build on the text the row before
    // left.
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

// Moving down remembers the column the caret started from, not the one a short line forced on it:
// from position 5 the first Down stops at 9, the end of the two-letter line, and the second lands
// on 10 + 5 = 15.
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
        // The view reports a selection as start and length whichever way it was made, so both are
        // worked out from the two ends: caret 9 and anchor 2 give start 2 and length 7.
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
    // The text ends in a break, so the typing starts at position 4 on an empty line; ab fills 4 to
    // 6 and the traffic follows from 6 on.
    view.setPlainText("log\n");
    view.MoveCaretToEnd();
    Type(view, "ab");
    view.MoveCaretToEnd();
    view.InsertAtCaret(u"\nRX 01 02");
    QApplication::processEvents();
    ASSERT_EQ(TextOf(view), "log\nab\nRX 01 02");

    // One undo has to take both letters, as one run of typing. Only positions 4 to 6 go; the break
    // that came with the traffic remains, hence the empty line.
    Ctrl(view, 'Z');
    EXPECT_EQ(TextOf(view), "log\n\nRX 01 02");
    Ctrl(view, 'Y');
    EXPECT_EQ(TextOf(view), "log\nab\nRX 01 02");
    // The step is taken back once more so that the second redo shortcut has something to restore;
    // after it no undone step is left.
    Ctrl(view, 'Z');
    Key(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1A");
    EXPECT_EQ(TextOf(view), "log\nab\nRX 01 02") << "Ctrl+Shift+Z redoes as well";
    EXPECT_FALSE(view.CanRedo());
}

TEST_F(TrafficViewTest, TabTypesATabAndCtrlTabLeavesTheView) {
    // Leaving the view shows only when another widget can take the focus, so this test builds its
    // own window instead of using the fixture's view. The layout makes both widgets children of
    // the window, which deletes them with itself.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* traffic = new TrafficView;
    auto* other = new QLineEdit;
    layout->addWidget(traffic);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    traffic->setFocus();
    // Activation and focus come through the event loop, possibly after the calls above have
    // returned, so the test waits for them before it sends keys.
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
    // The clipboard's four characters become three in the text, so the caret goes from 3 to 6.
    EXPECT_EQ(view.CaretPosition(), 6);
    view.Select(0, 3);
    Ctrl(view, 'V');
    EXPECT_EQ(TextOf(view), "A\nBA\nB\ntwo\nthree") << "a paste replaces the selection";
}

// --- mouse -------------------------------------------------------------------------------------

TEST_F(TrafficViewTest, ClicksAndDragsPlaceTheCaretAndSelect) {
    // The lines start at 0, 17 and 34, so position 20 is column 3 of the second line and 36 is
    // column 2 of the third.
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
    // A release event lists the buttons still held, and the one just let go is no longer among
    // them.
    Mouse(view, QEvent::MouseButtonRelease, At(view, 3), Qt::NoButton);
    EXPECT_EQ(view.SelectionStart(), 3);
    EXPECT_EQ(view.SelectionLength(), 21);
    // The caret is at the end the pointer reached, here the start of the selection. The anchor
    // stays at 24, where the button went down, and the Shift+click below measures from there: 24
    // to 36 is 12.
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
    // Qt reports a double click as press, release, double-click, release: the second press arrives
    // as MouseButtonDblClick, so the sequence is sent in full.
    Mouse(view, QEvent::MouseButtonPress, inBeta, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, inBeta, Qt::NoButton);
    Mouse(view, QEvent::MouseButtonDblClick, inBeta, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, inBeta, Qt::NoButton);
    // The underscore and the digit count as part of the word; the spaces at 5 and 12 bound it.
    EXPECT_EQ(view.SelectedText(), u"beta_2");
}

// --- scrolling ---------------------------------------------------------------------------------

} // namespace
