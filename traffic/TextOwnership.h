#pragma once
// Which characters of a view one writer owns: a view that several writers fill (the search
// output gets auto save's lines and Find All's) follows every change of its text here, so that
// one writer can take out its own text and leave the rest. Ranges are character positions as the
// view counts them.
//
// Threads: the thread of the view (the GUI thread).

#include <cstddef>
#include <utility>
#include <vector>

namespace traffic {

class TextOwnership {
public:
    // `removed` characters at `position` went and `added` came in their place; the added ones
    // are owned when `owned`.
    void Changed(int position, int removed, int added, bool owned);
    // The owned ranges [from, to), ascending.
    std::vector<std::pair<int, int>> OwnedRanges() const;
    // True when some text is not owned.
    bool AnyUnowned() const;

private:
    struct Run {
        int length;
        bool owned;
    };
    // Splits the run holding `position` there; the index of the run that starts at it.
    std::size_t SplitAt(int position);
    // Joins neighbours of one writer, drops empty runs and counts length_ again.
    void Merge();

    std::vector<Run> runs_; // the whole text, in order
    int length_ = 0;        // of the whole text
};

} // namespace traffic
