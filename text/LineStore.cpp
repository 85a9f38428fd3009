/*
 * Keeps styled text as a list of lines, each with its characters, its style runs and the style of
 * the break behind it. Callers use positions in the whole text, where a break counts as one; a
 * cache of line starts, rebuilt only as far as needed, turns them into line and column. An edit
 * changes text and runs together, brings the cache in line and reports last, so that OnChange sees
 * the finished text. A stored run has only its end and begins where the one before stops.
 */
#include "text/LineStore.h"

#include "text/CharSearch.h"

#include <algorithm>
#include <cstdlib>

namespace text {

LineStore::LineStore() {
    styles_.emplace_back();
    lines_.emplace_back();
}

LineStore::StyleId LineStore::Intern(const CharStyle& style) {
    // An equal style gives the same id again, which lets Merge join runs by comparing ids alone.
    for (std::size_t i = 0; i < styles_.size(); ++i)
        if (styles_[i] == style)
            return StyleId(i);
    // A store is given a handful of styles; one given more than an id holds shares the last.
    if (styles_.size() > 0xFFFF)
        return StyleId(0xFFFF);
    styles_.push_back(style);
    return StyleId(styles_.size() - 1);
}

int LineStore::TextLength() const {
    const int last = LineCount() - 1;
    return LineStart(last) + int(lines_[std::size_t(last)].text.size());
}

void LineStore::Stale(int line) {
    // starts_ holds exactly firstStale_ entries, those of the lines whose start is known. The
    // lower of the old and new mark wins, so a later mark cannot revive outdated starts.
    firstStale_ = std::min(firstStale_, std::max(line, 0));
    starts_.resize(std::size_t(firstStale_));
}

// Extends the known starts up to `line`, each being the start before plus that line's length plus
// one for its break. It writes the cache although it is const, so even reading calls must not run
// on two threads at once.
void LineStore::Fresh(int line) const {
    if (line < firstStale_)
        return;
    int at = firstStale_ == 0 ? 0
                              : starts_[std::size_t(firstStale_ - 1)] +
                                    int(lines_[std::size_t(firstStale_ - 1)].text.size()) + 1;
    // push_back grows the vector geometrically: a reserve of the exact size here would copy it
    // whole for every line appended.
    for (int n = firstStale_; n <= line; ++n) {
        starts_.push_back(at);
        at += int(lines_[std::size_t(n)].text.size()) + 1;
    }
    firstStale_ = line + 1;
}

int LineStore::LineStart(int line) const {
    if (line <= 0)
        return 0;
    if (line >= LineCount())
        return TextLength();
    Fresh(line);
    return starts_[std::size_t(line)];
}

int LineStore::LineLength(int line) const {
    return line < 0 || line >= LineCount() ? 0 : int(lines_[std::size_t(line)].text.size());
}

int LineStore::LineOf(int position) const {
    if (position <= 0)
        return 0;
    Fresh(LineCount() - 1);
    return int(std::upper_bound(starts_.begin(), starts_.end(), position) - starts_.begin()) - 1;
}

// The view points into the stored line and holds only until the store changes.
std::u16string_view LineStore::LineText(int line) const {
    if (line < 0 || line >= LineCount())
        return {};
    return lines_[std::size_t(line)].text;
}

std::vector<LineStore::Run> LineStore::LineRuns(int line) const {
    std::vector<Run> runs;
    if (line < 0 || line >= LineCount())
        return runs;
    int from = 0;
    for (const StoredRun& run : lines_[std::size_t(line)].runs) {
        runs.push_back({from, run.end, run.style});
        from = run.end;
    }
    return runs;
}

LineStore::StyleId LineStore::BreakStyle(int line) const {
    return line < 0 || line >= LineCount() ? 0 : lines_[std::size_t(line)].breakStyle;
}

LineStore::StyleId LineStore::StyleAt(int position) const {
    const int size = TextLength();
    if (size == 0)
        return 0;
    position = std::clamp(position, 0, size - 1);
    const int n = LineOf(position);
    const Line& line = lines_[std::size_t(n)];
    const int column = position - LineStart(n);
    if (column >= int(line.text.size()))
        return line.breakStyle;
    for (const StoredRun& run : line.runs)
        if (column < run.end)
            return run.style;
    return line.breakStyle;
}

int LineStore::Clamp(int position) const {
    return std::clamp(position, 0, TextLength());
}

// Clamps and sorts the caller's two positions in place. False means an empty range, for which
// Remove and Restyle neither change nor report anything.
bool LineStore::Order(int& from, int& to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (from > to)
        std::swap(from, to);
    return from < to;
}

template <typename Visit> void LineStore::Walk(int from, int to, Visit&& visit) const {
    from = Clamp(from);
    to = Clamp(to);
    if (from > to)
        std::swap(from, to);
    int n = LineOf(from);
    int column = from - LineStart(n);
    for (int left = to - from; left > 0; ++n, column = 0) {
        const Line& line = lines_[std::size_t(n)];
        const int take = std::min(left, int(line.text.size()) - column);
        left -= take;
        const bool withBreak = left > 0;
        left -= withBreak ? 1 : 0;
        visit(line, column, take, withBreak);
    }
}

std::u16string LineStore::Text(int from, int to, char16_t lineBreak) const {
    std::u16string out;
    out.reserve(std::size_t(std::abs(Clamp(to) - Clamp(from))));
    Walk(from, to, [&](const Line& line, int column, int length, bool withBreak) {
        out.append(line.text, std::size_t(column), std::size_t(length));
        if (withBreak)
            out += lineBreak;
    });
    return out;
}

LineStore::Piece LineStore::Copy(int from, int to) const {
    Piece piece;
    piece.text.reserve(std::size_t(std::abs(Clamp(to) - Clamp(from))));
    // Joins neighbours of equal style, breaks included, so one run of a piece may go across lines.
    // It has to come before the text is appended, since it takes the run's start from the size so
    // far.
    const auto add = [&piece](int length, StyleId style) {
        const int at = int(piece.text.size());
        if (!piece.runs.empty() && piece.runs.back().style == style)
            piece.runs.back().to = at + length;
        else
            piece.runs.push_back({at, at + length, style});
    };
    Walk(from, to, [&](const Line& line, int column, int length, bool withBreak) {
        int runFrom = 0;
        for (const StoredRun& run : line.runs) {
            const int lo = std::max(runFrom, column);
            const int hi = std::min(run.end, column + length);
            if (lo < hi) {
                add(hi - lo, run.style);
                piece.text.append(line.text, std::size_t(lo), std::size_t(hi - lo));
            }
            runFrom = run.end;
            if (runFrom >= column + length)
                break;
        }
        if (withBreak) {
            add(1, line.breakStyle);
            piece.text += u'\n';
        }
    });
    return piece;
}

// Drops empty runs and joins neighbours of one style, in place: runs ending at 0 (A), 3 (B), 5 (B)
// and 5 (C) leave just B ending at 5. The helpers below may therefore produce empty or equal
// neighbours and call this at the end.
void LineStore::Merge(std::vector<StoredRun>& runs) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int start = kept == 0 ? 0 : runs[kept - 1].end;
        if (runs[i].end <= start)
            continue; // empty
        if (kept > 0 && runs[kept - 1].style == runs[i].style)
            runs[kept - 1].end = runs[i].end;
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
}

// Makes room in the line's runs for to - from new characters at `column`. `runs` counts in the
// inserted text, of which from..to goes into this line. Two characters of style B put at 2 into a
// run A ending at 5 give A to 2, B to 4 and A to 7.
void LineStore::SpliceRuns(Line& line, int column, std::span<const Run> runs, int from, int to) {
    const int length = to - from;
    std::vector<StoredRun> out;
    out.reserve(line.runs.size() + runs.size() + 1);
    std::size_t i = 0;
    for (; i < line.runs.size() && line.runs[i].end <= column; ++i)
        out.push_back(line.runs[i]);
    // Run i holds the column: it is split there (its head is empty when it starts there).
    if (i < line.runs.size())
        out.push_back({column, line.runs[i].style});
    // The last run reaches to the end of the new characters, so that they are covered even
    // where the runs leave a gap.
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const int end = k + 1 == runs.size() ? to : std::clamp(runs[k].to, from, to);
        out.push_back({column + end - from, runs[k].style});
    }
    // New characters that come without a run still have to be covered, or the runs behind would
    // reach over them.
    if (runs.empty())
        out.push_back({column + length, StyleId(0)});
    for (; i < line.runs.size(); ++i)
        out.push_back({line.runs[i].end + length, line.runs[i].style});
    line.runs = std::move(out);
    Merge(line.runs);
}

void LineStore::EraseRuns(Line& line, int from, int to) {
    const int length = to - from;
    for (StoredRun& run : line.runs) {
        if (run.end > to)
            run.end -= length;
        else if (run.end > from)
            run.end = from;
    }
    Merge(line.runs);
}

// Appends the runs of `tail` from its column `from` on to `line`, whose text already ends with
// them.
void LineStore::AppendRuns(Line& line, const Line& tail, int from) {
    // The column of `line` at which the tail's characters begin. It is worked out from the length
    // of the joined text, which is why the text has to be appended first.
    const int base = int(line.text.size()) - (int(tail.text.size()) - from);
    for (const StoredRun& run : tail.runs)
        if (run.end > from)
            line.runs.push_back({base + run.end - from, run.style});
    Merge(line.runs);
}

int LineStore::Insert(int position, std::u16string_view text, StyleId style) {
    const Run run{0, int(text.size()), style};
    return InsertRuns(position, text, std::span<const Run>(&run, 1));
}

int LineStore::Insert(int position, const Piece& piece) {
    return InsertRuns(position, piece.text, piece.runs);
}

// Both Insert overloads end here. `text` is still read after the line has been cut, so it must not
// be a view of this store's own lines.
int LineStore::InsertRuns(int position, std::u16string_view text, std::span<const Run> runs) {
    position = Clamp(position);
    if (text.empty())
        return position;
    const int n = LineOf(position);
    const int column = position - LineStart(n);
    // The runs reaching into text characters from..to, and the style of the break at `at`; both
    // are asked for in the order of the text, so one cursor walks the runs once.
    std::size_t r = 0;
    const auto runsOf = [&](int from, int to) {
        while (r + 1 < runs.size() && runs[r].to <= from)
            ++r;
        std::size_t end = r;
        while (end < runs.size() && runs[end].from < to)
            ++end;
        return runs.subspan(r, end - r);
    };
    const auto styleAt = [&](int at) {
        while (r + 1 < runs.size() && runs[r].to <= at)
            ++r;
        return runs.empty() ? StyleId(0) : runs[r].style;
    };
    Line& line = lines_[std::size_t(n)];
    const std::size_t brk = Find(text, u'\n');
    if (brk == std::u16string_view::npos) {
        line.text.insert(std::size_t(column), text);
        SpliceRuns(line, column, runsOf(0, int(text.size())), 0, int(text.size()));
        Stale(n + 1);
        Notify({position, 0, int(text.size()), n, 1, 1});
        return position + int(text.size());
    }
    // The line is cut at the column: its head takes the text up to the first break, new lines
    // take the rest, and the last of them gets the line's tail and its break.
    Line tail;
    // The tail is copied with its runs and break style before the line is cut, as it ends up
    // behind the last inserted line: "X\nY" put at 2 into "abcd" gives "abX" and "Ycd".
    tail.text = line.text.substr(std::size_t(column));
    tail.runs = line.runs;
    EraseRuns(tail, 0, column); // the tail's runs count from its own start
    tail.breakStyle = line.breakStyle;
    line.text.resize(std::size_t(column));
    EraseRuns(line, column, column + int(tail.text.size()));
    line.text.append(text.substr(0, brk));
    SpliceRuns(line, column, runsOf(0, int(brk)), 0, int(brk));
    line.breakStyle = styleAt(int(brk));
    std::vector<Line> added;
    std::size_t start = brk + 1;
    while (true) {
        const std::size_t found = Find(text, u'\n', start);
        const std::size_t end = found == std::u16string_view::npos ? text.size() : found;
        Line next;
        next.text.assign(text.substr(start, end - start));
        if (end > start)
            SpliceRuns(next, 0, runsOf(int(start), int(end)), int(start), int(end));
        // The last piece, empty when the text ends in a break, takes the tail and ends the loop.
        if (found == std::u16string_view::npos) {
            next.text += std::u16string_view(tail.text);
            AppendRuns(next, tail, 0);
            next.breakStyle = tail.breakStyle;
            added.push_back(std::move(next));
            break;
        }
        next.breakStyle = styleAt(int(found));
        added.push_back(std::move(next));
        start = found + 1;
    }
    // One insertion moves the lines behind just once. It can reallocate the vector, after which
    // `line` must not be used.
    lines_.insert(lines_.begin() + n + 1, std::make_move_iterator(added.begin()),
                  std::make_move_iterator(added.end()));
    Stale(n + 1);
    Notify({position, 0, int(text.size()), n, 1, 1 + int(added.size())});
    return position + int(text.size());
}

void LineStore::Remove(int from, int to) {
    if (!Order(from, to))
        return;
    const int first = LineOf(from);
    const int last = LineOf(to);
    const int fromColumn = from - LineStart(first);
    const int toColumn = to - LineStart(last);
    Line& line = lines_[std::size_t(first)];
    if (first == last) {
        line.text.erase(std::size_t(fromColumn), std::size_t(toColumn - fromColumn));
        EraseRuns(line, fromColumn, toColumn);
    } else {
        // The joined line is the head of the first and the rest of the last, with the break style
        // of the last: removing 2..5 from "abc\ndef" leaves "abef". `end` refers into lines_, so
        // it is read in full before the erase.
        const Line& end = lines_[std::size_t(last)];
        const int length = int(line.text.size());
        line.text.resize(std::size_t(fromColumn));
        EraseRuns(line, fromColumn, length);
        line.text.append(end.text, std::size_t(toColumn));
        AppendRuns(line, end, toColumn);
        line.breakStyle = end.breakStyle;
        lines_.erase(lines_.begin() + first + 1, lines_.begin() + last + 1);
    }
    Stale(first + 1);
    Notify({from, to - from, 0, first, last - first + 1, 1});
}

void LineStore::RemoveLinesBefore(int lines) {
    // One line must stay, so asking for all of them keeps the last.
    lines = std::min(lines, LineCount() - 1);
    if (lines <= 0)
        return;
    const int removed = LineStart(lines);
    // The starts of the lines left move down by what was removed; no line's text is touched.
    Fresh(LineCount() - 1);
    lines_.erase(lines_.begin(), lines_.begin() + lines);
    starts_.erase(starts_.begin(), starts_.begin() + lines);
    for (int& start : starts_)
        start -= removed;
    firstStale_ = int(starts_.size());
    Notify({0, removed, 0, 0, lines, 0});
}

void LineStore::Restyle(int from, int to,
                        const std::function<CharStyle(const CharStyle&)>& restyle) {
    if (!Order(from, to))
        return;
    const int first = LineOf(from);
    const int last = LineOf(to);
    for (int n = first; n <= last; ++n) {
        Line& line = lines_[std::size_t(n)];
        const int start = LineStart(n);
        const int a = std::max(from - start, 0);
        const int b = std::min(to - start, int(line.text.size()));
        std::vector<StoredRun> out;
        int runFrom = 0;
        for (const StoredRun& run : line.runs) {
            const int lo = std::max(runFrom, a);
            const int hi = std::min(run.end, b);
            if (lo >= hi) {
                out.push_back(run);
            } else {
                const StyleId changed = Intern(restyle(styles_[run.style]));
                // A run partly in the range is cut into up to three: for a run 0..9 and a range
                // 3..6 the ends become 3 in the old style, 6 in the new and 9 in the old.
                if (lo > runFrom)
                    out.push_back({lo, run.style});
                out.push_back({hi, changed});
                if (run.end > hi)
                    out.push_back({run.end, run.style});
            }
            runFrom = run.end;
        }
        line.runs = std::move(out);
        Merge(line.runs);
        // The break after every line but the last is within the range.
        if (n < last)
            line.breakStyle = Intern(restyle(styles_[line.breakStyle]));
    }
    // The length is the same before and after, which LineHistory::Observe takes as moving nothing;
    // the line starts stay valid for the same reason.
    Notify({from, to - from, to - from, first, last - first + 1, last - first + 1});
}

void LineStore::Clear() {
    const int removed = TextLength();
    const int lines = LineCount();
    // The styles stay, so ids handed out before keep their meaning.
    lines_.clear();
    lines_.emplace_back();
    Stale(0);
    Notify({0, removed, 0, 0, lines, 1});
}

void LineStore::Adopt(LineStore&& other) {
    const int removed = TextLength();
    const int lines = LineCount();
    lines_ = std::move(other.lines_);
    // The style table comes along because the runs hold ids into it; an id this store handed out
    // before may now mean another style.
    styles_ = std::move(other.styles_);
    // A moved-from vector has no promised content, so `other` is set up as an empty store again,
    // with its one line and default style. Its own OnChange is not called.
    other.lines_.clear();
    other.lines_.emplace_back();
    other.styles_.assign(1, CharStyle{});
    other.Stale(0);
    Stale(0);
    Notify({0, removed, TextLength(), 0, lines, LineCount()});
}

void LineStore::Notify(const Change& change) {
    if (OnChange)
        OnChange(change);
}

} // namespace text
