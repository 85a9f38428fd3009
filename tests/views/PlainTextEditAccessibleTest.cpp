// What a screen reader or magnifier gets from the send editor (a rich edit): each character's
// rectangle on its own line, the character under a point, the text read a piece at a time, and
// edits made through the bus kept in the user's undo history.

#include "support/GuiApp.h"
#include "views/RichEdit.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QScrollBar>
#include <QTextCursor>

namespace {

using views::RichEdit;

struct PlainTextEditAccessibleTest : ::testing::Test {
    testsupport::WithGuiApp app;
    RichEdit edit;

    PlainTextEditAccessibleTest() {
        edit.resize(400, 300);
        edit.setAccessibleName(QStringLiteral("Send editor"));
        edit.show();
    }
    QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(&edit); }
    QAccessibleTextInterface* Text() { return Accessible()->textInterface(); }
    // Where the editor itself draws the caret before `position`, on the screen.
    QPoint CaretOnScreen(int position) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        return edit.viewport()->mapToGlobal(edit.cursorRect(cursor).topLeft());
    }
    // Every character's rectangle is where the editor draws it, and its centre finds it again.
    void ExpectEveryCharacterWhereDrawn(int from, int to) {
        QAccessibleTextInterface* text = Text();
        for (int position = from; position < to; ++position) {
            const QRect rect = text->characterRect(position);
            ASSERT_TRUE(rect.isValid()) << position;
            EXPECT_EQ(rect.topLeft(), CaretOnScreen(position)) << position;
            EXPECT_EQ(text->offsetAtPoint(rect.center()), position) << position;
        }
    }
};

TEST_F(PlainTextEditAccessibleTest, IsAMultiLineEditableTextNamedAsTheWidget) {
    QAccessibleInterface* accessible = Accessible();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Send editor"));
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_TRUE(accessible->state().editable);
    EXPECT_NE(accessible->editableTextInterface(), nullptr);
}

TEST_F(PlainTextEditAccessibleTest, EachLinesCharactersLieOnThatLine) {
    edit.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    ExpectEveryCharacterWhereDrawn(0, edit.TextLength());
    QAccessibleTextInterface* text = Text();
    EXPECT_GT(text->characterRect(9).top(), text->characterRect(0).bottom() - 1);
    EXPECT_GT(text->characterRect(21).top(), text->characterRect(9).bottom() - 1);
    EXPECT_EQ(text->characterRect(10).top(), text->characterRect(9).top());
    EXPECT_GT(text->characterRect(10).left(), text->characterRect(9).left());
    // Outside the text area there is no character.
    EXPECT_EQ(text->offsetAtPoint(edit.mapToGlobal(QPoint(-20, -20))), -1);
}

TEST_F(PlainTextEditAccessibleTest, WrappedAndScrolledLinesKeepTheirPlaces) {
    QString many;
    for (int n = 0; n < 60; ++n)
        many += QStringLiteral("line %1\n").arg(n);
    many += QStringLiteral("word ").repeated(40); // wraps over several rows
    edit.setPlainText(many);
    edit.SetWordWrap(true);
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int last = edit.LineStart(60);
    ExpectEveryCharacterWhereDrawn(last, edit.TextLength());
    QAccessibleTextInterface* text = Text();
    EXPECT_GT(text->characterRect(edit.TextLength() - 1).top(), text->characterRect(last).top());
    // A line scrolled out of sight is brought back at the reader's request.
    text->scrollToSubstring(edit.LineStart(3), edit.LineStart(4));
    const QRect third = text->characterRect(edit.LineStart(3));
    EXPECT_TRUE(QRect(edit.viewport()->mapToGlobal(QPoint(0, 0)), edit.viewport()->size())
                    .contains(third.center()));
    EXPECT_EQ(text->offsetAtPoint(third.center()), edit.LineStart(3));
}

TEST_F(PlainTextEditAccessibleTest, ReadsPiecesAndEditsAsTheUser) {
    edit.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    QAccessibleTextInterface* text = Text();
    int start = -1;
    int end = -1;
    EXPECT_EQ(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("second line\n"));
    EXPECT_EQ(start, 9);
    EXPECT_EQ(text->textAtOffset(4, QAccessible::WordBoundary, &start, &end), QStringLiteral("01"));
    EXPECT_EQ(text->textBeforeOffset(12, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("OK 01 02\n"));
    EXPECT_EQ(text->text(5, 12), QStringLiteral(" 02\nsec"));

    Accessible()->editableTextInterface()->replaceText(3, 5, QStringLiteral("FF\n7E"));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("OK FF\n7E 02\nsecond line\nlast"));
    EXPECT_EQ(text->cursorPosition(), 8);
    ASSERT_TRUE(edit.Undo());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("OK 01 02\nsecond line\nlast"));
}

} // namespace
