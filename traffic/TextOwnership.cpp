/*
 * Keeps the owners of a text as a list of run lengths in text order; a run's start is not stored
 * but is the sum of the lengths before it. An edit inside the text splits the runs at both its
 * ends, erases what lies between, inserts one run and merges again. So between calls neighbouring
 * runs differ in owner and none is empty.
 */
#include "traffic/TextOwnership.h"

#include <algorithm>

namespace traffic {

// With runs of 5 and 3, position 7 leaves 5, 2 and 1 and gives index 2. A position already on a
// boundary splits nothing.
std::size_t TextOwnership::SplitAt(int position) {
    int start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        if (position == start) {
            return i;
        }
        if (position < start + runs_[i].length) {
            const Run tail{start + runs_[i].length - position, runs_[i].owned};
            runs_[i].length = position - start;
            runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
        start += runs_[i].length;
    }
    return runs_.size(); // at (or past) the end
}

void TextOwnership::Changed(int position, int removed, int added, bool owned) {
    position = std::max(position, 0);
    // Text added at the end, as every traffic line is, touches the last run alone.
    if (position >= length_) {
        // Behind the last character there is nothing to remove, so `removed` is not looked at.
        if (added <= 0) {
            return;
        }
        if (!runs_.empty() && runs_.back().owned == owned) {
            runs_.back().length += added;
        } else {
            runs_.push_back({added, owned});
        }
        length_ += added;
        return;
    }
    const std::size_t first = SplitAt(position);
    if (removed > 0) {
        // This split only adds a run behind `first`, so that index still holds. A removal reaching
        // past the end takes everything from `first` on.
        const std::size_t last = SplitAt(position + removed);
        runs_.erase(runs_.begin() + std::ptrdiff_t(first), runs_.begin() + std::ptrdiff_t(last));
    }
    if (added > 0) {
        runs_.insert(runs_.begin() + std::ptrdiff_t(std::min(first, runs_.size())),
                     Run{added, owned});
    }
    Merge();
}

void TextOwnership::Merge() {
    // Compacts in place: `kept` never passes the run being read, so no unread run is overwritten.
    std::size_t kept = 0;
    length_ = 0;
    for (const Run& run : runs_) {
        if (run.length <= 0) {
            continue;
        }
        length_ += run.length;
        if (kept > 0 && runs_[kept - 1].owned == run.owned) {
            runs_[kept - 1].length += run.length;
        } else {
            runs_[kept++] = run;
        }
    }
    runs_.resize(kept);
}

std::vector<std::pair<int, int>> TextOwnership::OwnedRanges() const {
    std::vector<std::pair<int, int>> ranges;
    int start = 0;
    for (const Run& run : runs_) {
        if (run.owned) {
            ranges.emplace_back(start, start + run.length);
        }
        start += run.length;
    }
    return ranges;
}

bool TextOwnership::AnyUnowned() const {
    return std::any_of(runs_.begin(), runs_.end(), [](const Run& run) { return !run.owned; });
}

} // namespace traffic
