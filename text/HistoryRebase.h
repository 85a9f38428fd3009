#pragma once
// How an undo history follows an edit it did not make (the program's): the recorded steps are
// moved in front of the edit, so that they still apply to the text it left.
//
// Threads: the history's.

#include <cstddef>

namespace text {

// Moves recorded steps in front of an edit of the text as it is now: `removed` characters at
// `position` became `added` ones. A step has a `position`; `holds` is what its range holds in the
// text it is undone (or redone) on, `held` what the range holds once it is; `steps` are ordered
// from the oldest to the one applied next. Walked from the one applied next, each step lies
// wholly before the edit (it stays, and the edit is carried into the text as it was before that
// step), wholly after it (it moves by what the edit added), or overlaps it (it can no longer be
// applied, nor can any step behind it).
template <typename Steps, typename Step = typename Steps::value_type>
void RebaseSteps(Steps& steps, int position, int removed, int added, int Step::*holds,
                 int Step::*held) {
    int p = position;
    for (int i = int(steps.size()) - 1; i >= 0; --i) {
        Step& step = steps[std::size_t(i)];
        if (p >= step.position + step.*holds) {
            p += step.*held - step.*holds;
        } else if (p + removed <= step.position) {
            step.position += added - removed;
        } else {
            steps.erase(steps.begin(), steps.begin() + i + 1);
            return;
        }
    }
}

} // namespace text
