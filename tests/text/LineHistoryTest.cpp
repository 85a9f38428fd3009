// Undo and redo of a view kept in a LineStore: the user's edits are undone step by step with the
// colours they removed, and the program's edits (traffic appended, lines cut, text written in)
// neither get undone nor cost the user the history where they do not touch it.
#include "text/LineHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using text::CharStyle;
using text::LineHistory;
using text::LineStore;

// A store and its history, wired as a view wires them, with the view's selection.
struct View {
    LineStore store;
    LineHistory history{store};
    int anchor = 0;
    int caret = 0;

    explicit View(std::u16string_view text = {}) {
        store.Insert(0, text, 0);
        store.OnChange = [this](const LineStore::Change& change) { history.Observe(change); };
    }
    std::string Text() const {
        const std::u16string text = store.Text(0, store.TextLength(), u'\n');
        return std::string(text.begin(), text.end()); // the tests' text is ASCII
    }
    // Replaces the selection as the keyboard does: a printable key is typing.
    void Key(std::u16string_view text, bool typing, LineStore::StyleId style = 0) {
        caret = history.Replace(anchor, caret, text, style, typing, anchor, caret);
        anchor = caret;
    }
    void Type(std::u16string_view text) {
        for (const char16_t& c : text)
            Key({&c, 1}, true);
    }
    void Backspace() {
        caret = history.Replace(caret - 1, caret, u"", 0, false, anchor, caret);
        anchor = caret;
    }
    void Select(int from, int to) {
        anchor = from;
        caret = to;
    }
    bool Undo() { return history.Undo(anchor, caret); }
    bool Redo() { return history.Redo(anchor, caret); }
};

// The text of every line with its runs and its break's style, to compare stores by.
std::string Snapshot(const LineStore& store) {
    std::string out;
    for (int n = 0; n < store.LineCount(); ++n) {
        for (char16_t c : store.LineText(n))
            out += char(c);
        for (const LineStore::Run& run : store.LineRuns(n))
            out += " [" + std::to_string(run.from) + "," + std::to_string(run.to) +
                   ")=" + std::to_string(run.style);
        out += " break=" + std::to_string(store.BreakStyle(n)) + "\n";
    }
    return out;
}

CharStyle Plain(text::ColorRef colour) {
    CharStyle style;
    style.color = colour;
    return style;
}

LineStore::StyleId Colour(LineStore& store, text::ColorRef colour) {
    return store.Intern(Plain(colour));
}

struct ProgramEditCase {
    const char* name;
    std::function<void(LineStore&)> edit;
    std::string afterEdit; // the user typed "XY" at the end of line 1 before the edit
    std::string afterUndo;
    int caretAfterUndo; // where the caret was before the typing, moved with the text
};

TEST(LineHistory, ProgramEditsKeepTheUsersHistoryAndAreNotUndone) {
    const ProgramEditCase cases[] = {
        {"traffic appended at the end",
         [](LineStore& s) {
             s.Insert(s.TextLength(), u"[R x] ", Colour(s, 0x808080));
             s.Insert(s.TextLength(), u"01 02\n", Colour(s, 0xC80000));
         },
         "zero\none XY\ntwo[R x] 01 02\n", "zero\none \ntwo[R x] 01 02\n", 9},
        {"text inserted in front", [](LineStore& s) { s.Insert(0, u">> ", 0); },
         ">> zero\none XY\ntwo", ">> zero\none \ntwo", 12},
        {"the top line cut", [](LineStore& s) { s.RemoveLinesBefore(1); }, "one XY\ntwo",
         "one \ntwo", 4},
        {"a later line cut", [](LineStore& s) { s.Remove(12, 16); }, "zero\none XY\n",
         "zero\none \n", 9},
        {"an earlier part cut", [](LineStore& s) { s.Remove(0, 2); }, "ro\none XY\ntwo",
         "ro\none \ntwo", 7},
        {"written right behind the typing", [](LineStore& s) { s.Insert(11, u" C5 CD", 0); },
         "zero\none XY C5 CD\ntwo", "zero\none  C5 CD\ntwo", 9},
        {"recoloured",
         [](LineStore& s) { s.Restyle(0, 11, [](const CharStyle&) { return Plain(0xFF); }); },
         "zero\none XY\ntwo", "zero\none \ntwo", 9},
    };
    for (const ProgramEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        View view(u"zero\none \ntwo");
        view.Select(9, 9);
        view.Type(u"XY");
        c.edit(view.store);
        EXPECT_EQ(view.Text(), c.afterEdit);
        ASSERT_TRUE(view.history.CanUndo());
        EXPECT_TRUE(view.Undo());
        EXPECT_EQ(view.Text(), c.afterUndo);
        EXPECT_EQ(view.caret, c.caretAfterUndo);
        EXPECT_FALSE(view.history.CanUndo()) << "the program's edit is no step of its own";
        EXPECT_TRUE(view.Redo());
        EXPECT_EQ(view.Text(), c.afterEdit);
        EXPECT_EQ(view.caret, c.caretAfterUndo + 2) << "behind the typing again";
    }
}

// An edit of the program over text the user's steps made leaves nothing those steps could
// safely take back: the history ends there, and the text is never garbled by an undo.
TEST(LineHistory, AProgramEditOverTheUsersStepsEndsTheHistoryThere) {
    View view(u"head\nline\ntail");
    view.Select(10, 10);
    view.Type(u"ab");
    view.Key(u"\n", false);
    view.Type(u"cd");
    view.store.Remove(5, 12); // the second line and the first typing go
    EXPECT_EQ(view.Text(), "head\n\ncdtail");
    EXPECT_TRUE(view.Undo()); // the later steps lie behind the cut and are still undone
    EXPECT_EQ(view.Text(), "head\n\ntail");
    EXPECT_TRUE(view.Undo());
    EXPECT_EQ(view.Text(), "head\ntail");
    EXPECT_FALSE(view.history.CanUndo());
    EXPECT_FALSE(view.Undo());
    EXPECT_EQ(view.Text(), "head\ntail");

    // Redo steps are rebased likewise: they move with the program's edits before them, and one
    // such an edit overlaps goes.
    view.store.Insert(0, u">", 0);
    ASSERT_TRUE(view.Redo());
    EXPECT_EQ(view.Text(), ">head\n\ntail");
    view.store.Remove(0, 1);
    ASSERT_TRUE(view.Redo());
    EXPECT_EQ(view.Text(), "head\n\ncdtail");
    ASSERT_TRUE(view.Undo());
    view.store.Remove(5, 8); // over the place of "cd"
    EXPECT_EQ(view.Text(), "head\nil");
    EXPECT_FALSE(view.history.CanRedo());
    EXPECT_FALSE(view.Redo());
}

TEST(LineHistory, StepsAreWhatTheUserDidInOneGo) {
    View view(u"01 02");
    view.Select(5, 5);
    view.Type(u" 03 04"); // one step, however many keys
    view.Backspace();
    view.Backspace();
    view.Select(0, 2);
    view.Type(u"FF"); // the first key replaces the selection, the second goes on from it
    view.Select(9, 9);
    view.Key(u"\n", true); // a break is never typed on, nor does it join the typing before
    view.Type(u"0D");
    EXPECT_EQ(view.Text(), "FF 02 03 \n0D");

    const std::string expected[] = {"FF 02 03 \n", "FF 02 03 ",   "01 02 03 ",
                                    "01 02 03 0",  "01 02 03 04", "01 02"};
    for (const std::string& text : expected) {
        EXPECT_TRUE(view.Undo());
        EXPECT_EQ(view.Text(), text);
    }
    EXPECT_FALSE(view.history.CanUndo());
    EXPECT_EQ(view.caret, 5) << "the caret goes back where it was";
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(view.Redo());
    EXPECT_EQ(view.Text(), "FF 02 03 \n0D");
    EXPECT_FALSE(view.history.CanRedo());

    // A new edit after an undo starts a new branch: what was undone cannot be redone.
    EXPECT_TRUE(view.Undo());
    EXPECT_TRUE(view.Undo());
    EXPECT_TRUE(view.history.CanRedo());
    view.Type(u"!");
    EXPECT_FALSE(view.history.CanRedo());
    EXPECT_EQ(view.Text(), "FF 02 03 !");
    EXPECT_TRUE(view.Undo());
    EXPECT_EQ(view.Text(), "FF 02 03 ");
}

// What an undo brings back keeps its colours, breaks included; what a redo brings back keeps
// the colours it had when it was undone.
TEST(LineHistory, UndoAndRedoBringBackTheColoursOfTheirText) {
    View view;
    LineStore& store = view.store;
    const LineStore::StyleId blue = Colour(store, 0xFF0000), red = Colour(store, 0x0000FF),
                             grey = Colour(store, 0x808080), green = Colour(store, 0x00FF00);
    store.Insert(0, u"[T] ", grey);
    store.Insert(4, u"red ", red);
    store.Insert(8, u"blue\n", blue); // the break is blue
    store.Insert(13, u"[T] next\nlast", grey);
    store.Restyle(17, 21, [](const CharStyle&) { return Plain(0x00FF00); });
    const std::string before = Snapshot(store);
    ASSERT_EQ(view.Text(), "[T] red blue\n[T] next\nlast");

    view.Select(6, 23); // "d blue\n[T] next\nl": across two breaks of two colours
    view.Key(u"X", false, green);
    EXPECT_EQ(view.Text(), "[T] reXast");
    ASSERT_TRUE(view.Undo());
    EXPECT_EQ(Snapshot(store), before);
    EXPECT_EQ(store.StyleAt(6), red);
    EXPECT_EQ(store.StyleAt(8), blue);
    EXPECT_EQ(store.StyleAt(12), blue) << "the break";
    EXPECT_EQ(store.StyleAt(17), green);
    EXPECT_EQ(store.StyleAt(21), grey) << "the second break";
    EXPECT_EQ(view.anchor, 6);
    EXPECT_EQ(view.caret, 23);

    // The undone text is recoloured by the program before it is redone.
    ASSERT_TRUE(view.Redo());
    store.Restyle(6, 7, [](const CharStyle&) { return Plain(0x123456); });
    const std::string recoloured = Snapshot(store);
    ASSERT_TRUE(view.Undo());
    ASSERT_TRUE(view.Redo());
    EXPECT_EQ(Snapshot(store), recoloured);
    EXPECT_EQ(view.caret, 7);
}

TEST(LineHistory, KeepsTheNewestStepsUpToItsDepth) {
    View view;
    const int extra = 5;
    for (std::size_t i = 0; i < LineHistory::Depth + extra; ++i)
        view.Key(u"a", false); // each its own step
    int undone = 0;
    while (view.Undo())
        ++undone;
    EXPECT_EQ(undone, int(LineHistory::Depth));
    EXPECT_EQ(view.Text(), std::string(extra, 'a'));
}

} // namespace
