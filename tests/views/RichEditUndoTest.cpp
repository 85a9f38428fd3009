// Undo and redo in the rich-text view: the user's edits are undone step by step, and the
// program's edits (traffic appended, lines cut, a checksum written in) neither get undone nor
// cost the user the history where they do not touch it.

#include "support/GuiApp.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::GuiApp;

// As the keyboard delivers it.
void Key(views::RichEdit& view, int key, const QString& text = {},
         Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&view, &release);
}
void Type(views::RichEdit& view, const QString& text) {
    for (QChar c : text)
        Key(view, c.toUpper().unicode(), QString(c));
}
void Undo(views::RichEdit& view) {
    Key(view, Qt::Key_Z, "\x1A", Qt::ControlModifier);
}
void Redo(views::RichEdit& view) {
    Key(view, Qt::Key_Y, "\x19", Qt::ControlModifier);
}
std::string TextOf(const views::RichEdit& view) {
    return view.toPlainText().toStdString();
}

struct ProgramEditCase {
    const char* name;
    std::function<void(views::RichEdit&)> edit;
    std::string afterEdit; // the user typed "XY" at the end of line 1 before the edit
    std::string afterUndo;
};

TEST(RichEditUndo, ProgramEditsKeepTheUsersHistoryAndAreNotUndone) {
    GuiApp();
    const ProgramEditCase cases[] = {
        {"traffic appended at the end",
         [](views::RichEdit& v) {
             v.MoveCaretToEnd();
             v.SetInsertionColor(0x808080);
             v.InsertAtCaret(u"[R x] ");
             v.SetInsertionColor(0xC80000);
             v.InsertAtCaret(u"01 02\n");
         },
         "one XY\ntwo[R x] 01 02\n", "one \ntwo[R x] 01 02\n"},
        {"text inserted in front",
         [](views::RichEdit& v) {
             v.SetCaretPosition(0);
             v.InsertAtCaret(u">> ");
         },
         ">> one XY\ntwo", ">> one \ntwo"},
        {"a later line cut", [](views::RichEdit& v) { v.DeleteRange(7, 11); }, "one XY\n",
         "one \n"},
        {"an earlier part cut", [](views::RichEdit& v) { v.DeleteRange(0, 2); }, "e XY\ntwo",
         "e \ntwo"},
        {"written right behind the typing",
         [](views::RichEdit& v) {
             v.SetCaretPosition(6);
             v.SetInsertionColor(0xFF0000);
             v.InsertAtCaret(u" C5 CD");
         },
         "one XY C5 CD\ntwo", "one  C5 CD\ntwo"},
        {"recoloured",
         [](views::RichEdit& v) {
             v.Select(0, 6);
             v.SetSelectionColor(0xFF);
         },
         "one XY\ntwo", "one \ntwo"},
    };
    for (const ProgramEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        views::RichEdit view;
        view.setPlainText("one \ntwo");
        view.SetCaretPosition(4);
        Type(view, "XY");
        c.edit(view);
        EXPECT_EQ(TextOf(view), c.afterEdit);
        ASSERT_TRUE(view.CanUndo());
        Undo(view);
        EXPECT_EQ(TextOf(view), c.afterUndo);
        EXPECT_FALSE(view.CanUndo()) << "the program's edit is no step of its own";
        Redo(view);
        EXPECT_EQ(TextOf(view), c.afterEdit);
    }
}

// An edit of the program over text the user's steps made leaves nothing those steps could
// safely take back: the history ends there, and the text is never garbled by an undo.
TEST(RichEditUndo, AProgramEditOverTheUsersTypingEndsTheHistoryThere) {
    GuiApp();
    views::RichEdit view;
    view.setPlainText("line\n");
    view.MoveCaretToEnd();
    Type(view, "ab");
    Key(view, Qt::Key_Return, "\r");
    Type(view, "cd");
    view.DeleteRange(0, 7); // the first line and the first typing go
    EXPECT_EQ(TextOf(view), "\ncd");
    Undo(view); // the later steps lie behind the cut and are still undone
    EXPECT_EQ(TextOf(view), "\n");
    Undo(view);
    EXPECT_EQ(TextOf(view), "");
    EXPECT_FALSE(view.CanUndo());
    Undo(view);
    EXPECT_EQ(TextOf(view), "");

    // New content is a new start.
    ASSERT_TRUE(view.CanRedo());
    view.LoadFromBytes("reloaded", false);
    EXPECT_FALSE(view.CanRedo());
    Type(view, "x");
    view.Clear();
    EXPECT_FALSE(view.CanUndo());
}

TEST(RichEditUndo, StepsAreWhatTheUserDidInOneGo) {
    GuiApp();
    views::RichEdit view;
    view.setPlainText("01 02");
    view.MoveCaretToEnd();
    Type(view, " 03 04"); // one step, however many keys
    Key(view, Qt::Key_Backspace);
    Key(view, Qt::Key_Backspace);
    view.Select(0, 2);
    Type(view, "FF"); // replaces the selection
    view.MoveCaretToEnd();
    Key(view, Qt::Key_Return, "\r");
    Type(view, "0D");
    EXPECT_EQ(TextOf(view), "FF 02 03 \n0D");

    const std::string expected[] = {"FF 02 03 \n", "FF 02 03 ",   "01 02 03 ",
                                    "01 02 03 0",  "01 02 03 04", "01 02"};
    for (const std::string& text : expected) {
        Undo(view);
        EXPECT_EQ(TextOf(view), text);
    }
    EXPECT_FALSE(view.CanUndo());
    EXPECT_EQ(view.textCursor().position(), 5) << "the caret goes back where it was";
    for (int i = 0; i < 6; ++i)
        Redo(view);
    EXPECT_EQ(TextOf(view), "FF 02 03 \n0D");
    EXPECT_FALSE(view.CanRedo());
}

// What an undo brings back keeps its colours: a cut of coloured traffic is restored coloured.
TEST(RichEditUndo, UndoBringsBackTheColoursOfWhatWasRemoved) {
    GuiApp();
    views::RichEdit view;
    view.SetInsertionColor(0x0000FF);
    view.InsertAtCaret(u"red ");
    view.SetInsertionColor(0xFF0000);
    view.InsertAtCaret(u"blue\nnext");
    view.Select(2, 7); // "d blue" and the line break
    Key(view, Qt::Key_Delete);
    EXPECT_EQ(TextOf(view), "renext");
    Undo(view);
    EXPECT_EQ(TextOf(view), "red blue\nnext");
    const auto colourAt = [&](int position) {
        QTextCursor cursor(view.document());
        cursor.setPosition(position + 1);
        return views::RichEdit::ToColorRef(cursor.charFormat().foreground().color());
    };
    EXPECT_EQ(colourAt(2), 0x0000FFu);
    EXPECT_EQ(colourAt(5), 0xFF0000u);
    EXPECT_EQ(view.SelectionStart(), 2);
    EXPECT_EQ(view.SelectionLength(), 7);
}

} // namespace
