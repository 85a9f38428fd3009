// The line store against a plain model of the text it keeps, the changes it reports and its
// styles.
#include "text/LineStore.h"
#include "LineStoreSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace linestoretest;
using Restyler = std::function<CharStyle(const CharStyle&)>;

// The whole text in one string, each break as '\r', and one style per character and per break.
struct Model {
    std::u16string text;
    // Runs parallel to text: styles[i] belongs to text[i], so the two must grow and shrink
    // together, or the later lookups by position go wrong.
    std::vector<StyleId> styles;

    int Size() const { return int(text.size()); }
    int Clamp(int position) const { return std::clamp(position, 0, Size()); }
    std::vector<int> Starts() const {
        // The first line starts at 0 even in an empty text, so there is at least one line. A
        // trailing break opens an empty last line: "ab\r" gives {0, 3}.
        std::vector<int> starts{0};
        for (int i = 0; i < Size(); ++i)
            if (text[std::size_t(i)] == u'\r')
                starts.push_back(i + 1);
        return starts;
    }
    // Where line n starts, for n up to the line count (the end of the text there).
    int Start(int line) const {
        const std::vector<int> starts = Starts();
        // Only the upper end is guarded: a line past the last one gives the end of the text, but a
        // negative line must not come in here.
        return line < int(starts.size()) ? starts[std::size_t(line)] : Size();
    }
    int LineOf(int position) const {
        const std::vector<int> starts = Starts();
        return int(std::upper_bound(starts.begin(), starts.end(), position) - starts.begin()) - 1;
    }
    std::vector<std::u16string> Lines() const {
        std::vector<std::u16string> lines(1);
        for (char16_t c : text) {
            if (c == u'\r')
                lines.emplace_back();
            else
                lines.back().push_back(c);
        }
        return lines;
    }

    int Insert(int position, std::u16string_view inserted, StyleId style) {
        position = Clamp(position);
        std::u16string added(inserted);
        // The model holds a single kind of break. Swapping one character for another keeps the
        // length, so the count of styles and the returned end stay right.
        std::replace(added.begin(), added.end(), u'\n', u'\r');
        text.insert(std::size_t(position), added);
        styles.insert(styles.begin() + position, added.size(), style);
        return position + int(added.size());
    }
    void Remove(int from, int to) {
        from = Clamp(from);
        to = Clamp(to);
        // The range may come reversed: Remove(4, 1) takes out positions 1 to 3, just as Remove(1,
        // 4) does.
        if (from > to)
            std::swap(from, to);
        text.erase(std::size_t(from), std::size_t(to - from));
        styles.erase(styles.begin() + from, styles.begin() + to);
    }
    void RemoveLinesBefore(int lines) {
        const std::vector<int> starts = Starts();
        // The last line cannot be cut. With starts {0, 3, 6}, asking for 10 lines is brought down
        // to 2 and removes the first 6 characters; zero or a negative count does nothing.
        lines = std::min(lines, int(starts.size()) - 1);
        if (lines > 0)
            Remove(0, starts[std::size_t(lines)]);
    }
    void Restyle(LineStore& store, int from, int to, const Restyler& restyle) {
        from = Clamp(from);
        to = Clamp(to);
        // Styles are interned in the store under test, so both sides speak of the same ids and can
        // be compared by number. Breaks in the range are restyled like any other character.
        for (int i = std::min(from, to); i < std::max(from, to); ++i)
            styles[std::size_t(i)] = store.Intern(restyle(store.Style(styles[std::size_t(i)])));
    }
    void Clear() {
        text.clear();
        styles.clear();
    }
};

// A text for a failure message: breaks (either kind) as \n, other than ASCII as \uXXXX.
std::string Show(std::u16string_view text) {
    std::ostringstream out;
    out << '"';
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r') {
            out << "\\n";
        } else if (c >= 0x20 && c < 0x7F) {
            out << char(c);
        } else {
            // The longest output is a backslash, the u, four hex digits and the terminator, 7
            // bytes in all, because a char16_t never needs more than four digits.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04x", unsigned(c));
            out << hex;
        }
    }
    out << '"';
    return out.str();
}

// Everything the store tells of its text and styles, against the model.
void ExpectSame(const LineStore& store, const Model& model, std::mt19937& rng) {
    const std::vector<int> starts = model.Starts();
    const std::vector<std::u16string> lines = model.Lines();
    const int size = model.Size();
    const int count = int(lines.size());
    // The sizes are asserted before anything else because the loops below index the model's
    // vectors by them. A failed ASSERT leaves only this function, so the caller has to look for
    // failures itself.
    ASSERT_EQ(store.TextLength(), size);
    ASSERT_EQ(store.LineCount(), count);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("line " + std::to_string(n));
        const int length = int(lines[std::size_t(n)].size());
        ASSERT_EQ(store.LineStart(n), starts[std::size_t(n)]);
        ASSERT_EQ(store.LineLength(n), length);
        ASSERT_EQ(std::u16string(store.LineText(n)), lines[std::size_t(n)]);
        if (n + 1 < count) {
            ASSERT_EQ(store.BreakStyle(n),
                      model.styles[std::size_t(starts[std::size_t(n)] + length)]);
        }
        // The runs cover the line exactly, in order, none empty, no two neighbours alike, each
        // character in its own style.
        const auto runs = Runs(store, n);
        const std::string shown = testing::PrintToString(runs);
        int column = 0;
        StyleId previous = 0;
        for (const auto& [from, to, style] : runs) {
            ASSERT_EQ(from, column) << shown;
            ASSERT_LT(from, to) << shown;
            ASSERT_LE(to, length) << shown;
            // The first run has no neighbour, and 0 is a real style id, so comparing it with the
            // initial value of previous would reject a line that starts in the default style.
            if (column > 0) {
                ASSERT_NE(style, previous) << "neighbouring runs of one style in " << shown;
            }
            for (int c = from; c < to; ++c) {
                ASSERT_EQ(style, model.styles[std::size_t(starts[std::size_t(n)] + c)])
                    << "column " << c << " of " << shown;
            }
            column = to;
            previous = style;
        }
        // This also covers the empty line, which must have no runs at all: column stays 0 and
        // equals the length.
        ASSERT_EQ(column, length) << "runs end before the line does: " << shown;
    }
    // Lines and positions out of range have defined answers: starts are held to the text's two
    // ends, lengths are 0, texts and runs are empty, and LineOf gives the first or the last line.
    EXPECT_EQ(store.LineStart(-1), 0);
    EXPECT_EQ(store.LineStart(count), size);
    EXPECT_EQ(store.LineLength(-1), 0);
    EXPECT_EQ(store.LineLength(count), 0);
    EXPECT_TRUE(store.LineText(count).empty());
    EXPECT_TRUE(store.LineRuns(-1).empty());
    EXPECT_EQ(store.LineOf(-7), 0);
    EXPECT_EQ(store.LineOf(size + 7), count - 1);
    for (int p = 0; p <= size; ++p) {
        ASSERT_EQ(store.LineOf(p), model.LineOf(p)) << "position " << p;
        // At the very end of the text the style of the last character is expected, so with 8
        // characters position 8 answers as position 7 does. An empty text answers 0.
        const StyleId style = size == 0 ? 0 : model.styles[std::size_t(std::min(p, size - 1))];
        ASSERT_EQ(store.StyleAt(p), style) << "position " << p;
    }
    ASSERT_EQ(store.Text(0, size), model.text);
    std::u16string lf = model.text;
    std::replace(lf.begin(), lf.end(), u'\r', u'\n');
    ASSERT_EQ(store.Text(size + 3, -3, u'\n'), lf) << "clamped, reversed";
    // The bounds reach two positions outside the text on either side. The draws come from the
    // generator that also picks the edits, so changing their number changes all later steps of a
    // seed.
    std::uniform_int_distribution<int> any(-2, size + 2);
    for (int i = 0; i < 6; ++i) {
        const int a = any(rng), b = any(rng);
        const int from = model.Clamp(std::min(a, b)), to = model.Clamp(std::max(a, b));
        ASSERT_EQ(store.Text(a, b), model.text.substr(std::size_t(from), std::size_t(to - from)))
            << "Text(" << a << ", " << b << ")";
    }
}

// A reported change agrees with the text before and after it: outside the characters it names
// nothing differs, and the lines it names hold those characters, the lines around them staying
// the same lines.
void ExpectChangeFits(const Model& before, const Model& after,
                      const std::vector<LineStore::Change>& changes) {
    // One edit reports at most one change. Silence is accepted only when neither text nor styles
    // differ; a report for an edit that altered nothing is allowed, but must still fit.
    ASSERT_LE(changes.size(), 1u);
    if (before.text != after.text || before.styles != after.styles) {
        ASSERT_EQ(changes.size(), 1u) << "an edit went unreported";
    }
    if (changes.empty())
        return;
    const LineStore::Change& c = changes.front();
    // Text and styles are compared together, so a character outside the reported range that only
    // changed its style is caught too.
    const auto head = [&](const Model& m, int end) {
        return std::make_pair(m.text.substr(0, std::size_t(end)),
                              std::vector<StyleId>(m.styles.begin(), m.styles.begin() + end));
    };
    const auto tail = [&](const Model& m, int from) {
        return std::make_pair(m.text.substr(std::size_t(from)),
                              std::vector<StyleId>(m.styles.begin() + from, m.styles.end()));
    };
    // These bounds come first because head and tail cut the strings and vectors at the reported
    // positions.
    ASSERT_GE(c.position, 0);
    ASSERT_LE(c.position + c.removed, before.Size());
    ASSERT_EQ(after.Size(), before.Size() - c.removed + c.added);
    ASSERT_TRUE(head(before, c.position) == head(after, c.position));
    ASSERT_TRUE(tail(before, c.position + c.removed) == tail(after, c.position + c.added));

    const std::vector<std::u16string> oldLines = before.Lines(), newLines = after.Lines();
    ASSERT_GE(c.line, 0);
    ASSERT_LE(before.Start(c.line), c.position);
    ASSERT_LE(c.position + c.removed, before.Start(c.line + c.linesRemoved));
    ASSERT_LE(c.position + c.added, after.Start(c.line + c.linesAdded));
    ASSERT_EQ(int(newLines.size()), int(oldLines.size()) - c.linesRemoved + c.linesAdded);
    ASSERT_TRUE(std::equal(oldLines.begin(), oldLines.begin() + c.line, newLines.begin()));
    ASSERT_TRUE(std::equal(oldLines.begin() + c.line + c.linesRemoved, oldLines.end(),
                           newLines.begin() + c.line + c.linesAdded, newLines.end()));
}

class LineStoreAgainstModel : public testing::TestWithParam<unsigned> {};

// Each step makes one random edit in the store and the same one in the model, then checks the
// reported change and the whole content. The trace of a failure names the seed, the step and the
// edit.
TEST_P(LineStoreAgainstModel, EveryEditKeepsTextLinesAndStylesAsTheModel) {
    const unsigned seed = GetParam();
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };

    LineStore store;
    Model model;
    std::vector<LineStore::Change> changes;
    store.OnChange = [&](const LineStore::Change& change) { changes.push_back(change); };
    // Style 0 exists without being interned. Inserts choose with pick(0, 3), so a longer palette
    // needs that range widened too.
    const std::vector<StyleId> palette{
        0,
        store.Intern(Styled(text::MakeColorRef(128, 128, 128))),
        store.Intern(Styled(text::MakeColorRef(0, 160, 0), true)),
        store.Intern({.color = text::MakeColorRef(200, 0, 0), .underline = true, .font = "Mono"}),
    };
    // Recolouring can make neighbouring runs alike, which ExpectSame accepts only once they are
    // joined. Toggling bold twice must lead back to the first id, and the last restyler leaves
    // every style as it was.
    const std::vector<Restyler> restylers{
        [](CharStyle s) {
            s.color = text::MakeColorRef(0, 0, 255);
            return s;
        },
        [](CharStyle s) {
            s.bold = !s.bold;
            return s;
        },
        [](CharStyle s) {
            s.font = s.font.empty() ? "Serif" : "";
            return s;
        },
        [](const CharStyle& s) { return s; },
    };
    const auto position = [&] {
        const std::vector<int> starts = model.Starts();
        const int line = pick(0, int(starts.size()) - 1);
        // Six of the seven equally likely cases aim at edges: the ends of the text, the start or
        // end of a line, and places outside the text, which the store has to clamp.
        switch (pick(0, 6)) {
        case 0:
            return 0;
        case 1:
            return model.Size();
        case 2:
            return starts[std::size_t(line)];
        case 3:
            return model.Start(line + 1) - (line + 1 < int(starts.size()) ? 1 : 0); // line end
        case 4:
            return pick(-4, -1);
        case 5:
            return model.Size() + pick(1, 4);
        default:
            return pick(0, model.Size());
        }
    };
    const auto text = [&] {
        // Half the texts are of one line; in the others a character is a break one time in three.
        static const char16_t letters[] = u"abcxyz\u00e9";
        // The length may be 0, so inserting nothing is tried as well.
        std::u16string out(std::size_t(pick(0, 10)), u'a');
        const bool breaks = pick(0, 1) == 1;
        for (char16_t& c : out)
            c = breaks && pick(0, 2) == 0 ? u'\n' : letters[pick(0, 6)];
        return out;
    };

    for (int step = 0; step < 3000; ++step) {
        std::ostringstream op;
        const Model before = model;
        changes.clear();
        // The text grows to a hundred characters or so, many lines, and is cut down past 300.
        const int kind = model.Size() > 300 ? 100 : pick(model.Size() < 100 ? -100 : 0, 199);
        if (kind < 95) {
            const int at = position();
            const std::u16string added = text();
            const StyleId style = palette[std::size_t(pick(0, 3))];
            op << "Insert(" << at << ", u" << Show(added) << ", " << style << ")";
            const int end = store.Insert(at, added, style);
            // The model's own insert happens inside this check, so dropping the check would leave
            // the model behind the store.
            EXPECT_EQ(end, model.Insert(at, added, style)) << op.str();
        } else if (kind < 140) {
            // Mostly a few characters, within a line or across a break; now and then a span.
            int a = position(), b = pick(0, 5) > 0 ? a + pick(0, 6) : position();
            if (pick(0, 1) == 1)
                std::swap(a, b);
            op << "Remove(" << a << ", " << b << ")";
            store.Remove(a, b);
            model.Remove(a, b);
        } else if (kind < 175) {
            const int a = position(), b = pick(0, 1) == 0 ? a + pick(-5, 5) : position();
            const std::size_t r = std::size_t(pick(0, int(restylers.size()) - 1));
            op << "Restyle(" << a << ", " << b << ", restyler " << r << ")";
            // The store goes first: the model interns its results in the same store and would
            // otherwise enter new styles before the store's own restyle had to.
            store.Restyle(a, b, restylers[r]);
            model.Restyle(store, a, b, restylers[r]);
        } else if (kind < 198) {
            // Mostly small counts, with -1 and 0 that must cut nothing; one time in four the count
            // may reach one past the number of lines, where the last line must still stay.
            const int lines = pick(0, 3) > 0 ? pick(-1, 2) : pick(-1, store.LineCount() + 1);
            op << "RemoveLinesBefore(" << lines << ")";
            store.RemoveLinesBefore(lines);
            model.RemoveLinesBefore(lines);
        } else {
            op << "Clear()";
            store.Clear();
            model.Clear();
        }
        SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step) + ": " +
                     op.str() + " on " + Show(before.text));
        // One question first, before the full comparison, so that the store answers it from
        // whatever it still holds of the last edit.
        const int probe = pick(-1, model.Size() + 1);
        // The store is given the raw position, the model a clamped one, since its LineOf does not
        // clamp: -1 must be answered like 0.
        ASSERT_EQ(store.LineOf(probe), model.LineOf(model.Clamp(probe)));
        ExpectChangeFits(before, model, changes);
        ExpectSame(store, model, rng);
        // A failed ASSERT in the helpers ends only the helper. Stopping here keeps the first wrong
        // step from being buried under the ones that follow from it.
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, LineStoreAgainstModel, testing::Values(1u, 2u, 3u, 20240607u));

// The smallest case of a line cut by a break: the part after the break keeps its own runs.
TEST(LineStore, ABreakInsertedMidLineLeavesTheTailItsOwnRuns) {
    using Runs3 = std::vector<std::tuple<int, int, StyleId>>;
    LineStore store;
    const StyleId a = store.Intern(Styled(text::MakeColorRef(1, 0, 0)));
    const StyleId b = store.Intern(Styled(text::MakeColorRef(2, 0, 0)));
    store.Insert(0, u"ab", a);
    store.Insert(2, u"cd", b);
    store.Insert(3, u"\n", 0);
    ASSERT_EQ(store.Text(0, 5, u'\n'), u"abc\nd");
    EXPECT_EQ(Runs(store, 0), (Runs3{{0, 2, a}, {2, 3, b}}));
    EXPECT_EQ(Runs(store, 1), (Runs3{{0, 1, b}}));
    EXPECT_EQ(store.StyleAt(3), 0);
    EXPECT_EQ(store.StyleAt(4), b);
}

TEST(LineStore, EachEditReportsTheCharactersAndLinesItReplaced) {
    using Store = LineStore;
    const auto grey = [](CharStyle s) {
        s.color = text::MakeColorRef(128, 128, 128);
        return s;
    };
    // "ab\ncd\nef": lines 0..2 start at 0, 3 and 6; the text is 8 long.
    const struct {
        const char* edit;
        std::function<void(Store&)> apply;
        // Read as position, characters removed and added, first line, lines removed and added. A
        // line that is merely edited counts as removed and added: "x\ny\nz" put in at 4 turns "cd"
        // into "cx", "y" and "zd", hence 1 line out and 3 in. Cutting whole lines at the top adds
        // none, while clearing leaves one empty line.
        LineStore::Change change;
    } cases[] = {
        {"insert within a line", [](Store& s) { s.Insert(4, u"xy", 0); }, {4, 0, 2, 1, 1, 1}},
        {"insert with breaks mid-line",
         [](Store& s) { s.Insert(4, u"x\ny\nz", 0); },
         {4, 0, 5, 1, 1, 3}},
        {"break at the end", [](Store& s) { s.Insert(8, u"\n", 0); }, {8, 0, 1, 2, 1, 2}},
        {"insert before the start", [](Store& s) { s.Insert(-5, u"q", 0); }, {0, 0, 1, 0, 1, 1}},
        {"remove within a line", [](Store& s) { s.Remove(3, 5); }, {3, 2, 0, 1, 1, 1}},
        {"remove across lines, reversed", [](Store& s) { s.Remove(4, 1); }, {1, 3, 0, 0, 2, 1}},
        {"remove one break", [](Store& s) { s.Remove(5, 6); }, {5, 1, 0, 1, 2, 1}},
        {"remove past the end", [](Store& s) { s.Remove(0, 100); }, {0, 8, 0, 0, 3, 1}},
        {"cut two lines at the top", [](Store& s) { s.RemoveLinesBefore(2); }, {0, 6, 0, 0, 2, 0}},
        {"cut past the last line", [](Store& s) { s.RemoveLinesBefore(10); }, {0, 6, 0, 0, 2, 0}},
        {"restyle across a break", [&](Store& s) { s.Restyle(1, 4, grey); }, {1, 3, 3, 0, 2, 2}},
        {"clear", [](Store& s) { s.Clear(); }, {0, 8, 0, 0, 3, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        LineStore store;
        store.Insert(0, u"ab\ncd\nef", 0);
        std::vector<LineStore::Change> changes;
        // Connected only after the starting text is in, so that insert is not counted among the
        // changes.
        store.OnChange = [&](const LineStore::Change& change) { changes.push_back(change); };
        c.apply(store);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(Fields(changes.front()), Fields(c.change));
    }
}

TEST(LineStore, EqualStylesShareOneIdAndIdZeroIsTheDefault) {
    LineStore store;
    EXPECT_EQ(store.Intern(CharStyle{}), 0);
    EXPECT_EQ(store.Style(0), CharStyle{});
    EXPECT_EQ(store.Style(0).color, 0u);
    EXPECT_TRUE(store.Style(0).font.empty());

    const CharStyle base = Styled(text::MakeColorRef(10, 20, 30), false, "Mono");
    const StyleId id = store.Intern(base);
    EXPECT_NE(id, 0);
    // A copy is passed, so the match has to be by value and not by object.
    EXPECT_EQ(store.Intern(CharStyle(base)), id);
    // A style that differs in any one attribute is a style of its own.
    std::vector<CharStyle> variants(6, base);
    variants[0].color = text::MakeColorRef(10, 20, 31);
    variants[1].bold = true;
    variants[2].italic = true;
    variants[3].underline = true;
    variants[4].font = "Serif";
    variants[5].font.clear();
    // Starting with the default and the base id, the list grows by each variant, so a new id is
    // checked against all those handed out before it.
    std::vector<StyleId> ids{0, id};
    for (const CharStyle& variant : variants) {
        const StyleId other = store.Intern(variant);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), other), 0) << "id " << other;
        EXPECT_EQ(store.Style(other), variant);
        EXPECT_EQ(store.Intern(variant), other);
        ids.push_back(other);
    }
    // Clearing the text keeps the styles.
    store.Insert(0, u"text", id);
    store.Clear();
    EXPECT_EQ(store.Intern(base), id);
    EXPECT_EQ(store.Style(id), base);
}

} // namespace
