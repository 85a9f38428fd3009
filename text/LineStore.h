#pragma once
// The text of a traffic view kept line by line: each line its own characters and colour runs.
//
// A view that receives traffic for hours appends lines at the end and cuts whole lines at the
// top. Kept as one document buffer, every cut leaves the removed text in the buffer until the
// buffer is copied into a new one; kept line by line, a cut frees the lines it removes and
// nothing the size of the view is ever copied or touched again.
//
// Positions count characters (UTF-16 units) the way IRichEdit does: each break between two lines
// counts as one character, an empty store holds one empty line, and a text ending in a break has
// an empty last line. Every character and every break has a style (colour, font and its
// attributes), kept as runs; styles are interned, so a run costs a few bytes.
//
// Threads: one thread at a time (a view's, the GUI thread).

#include "text/RichEditApi.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace text {

struct CharStyle {
    ColorRef color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string font; // a family name; empty: the view's own font
    friend bool operator==(const CharStyle&, const CharStyle&) = default;
};

class LineStore {
public:
    using StyleId = uint16_t;

    // A run of characters of one style within a line: columns from..to.
    struct Run {
        int from;
        int to;
        StyleId style;
    };

    // What an edit changed, for the views and histories that follow the store: the characters
    // removed and added at `position`, and the lines from `line` on that were replaced (removed
    // lines of the old text by added lines of the new one; an edit within one line replaces it).
    struct Change {
        int position;
        int removed;
        int added;
        int line;
        int linesRemoved;
        int linesAdded;
    };

    // Characters with their styles, as a history keeps what an edit removed or added: the text
    // (breaks as '\n') and the runs covering it exactly, each break in the style it had.
    struct Piece {
        std::u16string text;
        std::vector<Run> runs; // from..to count characters of `text`
    };

    LineStore();

    // Styles. Id 0 is the default style (black, no font of its own).
    StyleId Intern(const CharStyle& style);
    const CharStyle& Style(StyleId id) const { return styles_[id]; }

    int LineCount() const { return int(lines_.size()); }
    int TextLength() const;
    // Where line n starts; TextLength() for n >= LineCount(), 0 for n < 0.
    int LineStart(int line) const;
    int LineLength(int line) const;
    // 0-based line of a position (clamped to the text).
    int LineOf(int position) const;
    // The characters of a line, without its break.
    std::u16string_view LineText(int line) const;
    // The style runs of a line, in order, covering it exactly (none for an empty line).
    std::vector<Run> LineRuns(int line) const;
    // The style of the break that ends a line (the last line's: the style an empty last line
    // shows its caret in).
    StyleId BreakStyle(int line) const;
    // The style of the character at `position` (a break's at the end of a line); the last
    // character's, or 0 in an empty store, at the end.
    StyleId StyleAt(int position) const;

    // Characters from..to (clamped, either order), each break as `lineBreak`.
    std::u16string Text(int from, int to, char16_t lineBreak = u'\r') const;
    // Characters from..to (clamped, either order) with their styles.
    Piece Copy(int from, int to) const;

    // Inserts `text` at `position` (clamped) in `style`; '\n' starts a new line (the caller
    // prepares the text: see richtext::PrepareInsert). Returns the position after the text.
    int Insert(int position, std::u16string_view text, StyleId style);
    // Inserts a piece at `position` (clamped), every character and break in the style its run
    // gives it. Returns the position after the piece.
    int Insert(int position, const Piece& piece);
    // Removes the characters from..to (clamped, either order).
    void Remove(int from, int to);
    // Removes whole lines 0..lines-1 (a cut at the top): nothing else moves or is copied.
    void RemoveLinesBefore(int lines);
    // Gives the characters from..to the style `restyle` makes of their own.
    void Restyle(int from, int to, const std::function<CharStyle(const CharStyle&)>& restyle);
    // One empty line; the styles stay interned.
    void Clear();
    // Replaces the whole text, and the styles, by those of `other` (which is left with one empty
    // line and the default style): a text built apart comes in without being copied.
    void Adopt(LineStore&& other);

    // Called after every edit.
    std::function<void(const Change&)> OnChange;

private:
    // Runs are stored by their end column and style; the first starts at 0.
    struct StoredRun {
        int end;
        StyleId style;
    };
    struct Line {
        std::u16string text;
        std::vector<StoredRun> runs;
        StyleId breakStyle = 0;
    };

    int Clamp(int position) const;
    // Clamps a range and puts its ends in order; false when it is empty.
    bool Order(int& from, int& to) const;
    void Notify(const Change& change);
    // Line starts are kept for the lines before firstStale_ and counted again from there when
    // asked for.
    void Stale(int line);
    void Fresh(int line) const;
    // Calls visit(line, column, length, withBreak) for the part of each line within from..to
    // (clamped, in order), and says whether the line's break is within it too.
    template <typename Visit> void Walk(int from, int to, Visit&& visit) const;
    // Inserts `text` at `position` (clamped) with the styles of `runs`, which cover it.
    int InsertRuns(int position, std::u16string_view text, std::span<const Run> runs);
    // Gives the characters of `line` from `column` on the runs of text characters from..to
    // (`runs` holds those that reach into them); the line's text already has them there.
    static void SpliceRuns(Line& line, int column, std::span<const Run> runs, int from, int to);
    static void EraseRuns(Line& line, int from, int to);
    static void AppendRuns(Line& line, const Line& tail, int from);
    static void Merge(std::vector<StoredRun>& runs);

    std::deque<Line> lines_;
    std::vector<CharStyle> styles_;
    mutable std::vector<int> starts_; // line starts of lines 0..firstStale_-1
    mutable int firstStale_ = 0;
};

} // namespace text
