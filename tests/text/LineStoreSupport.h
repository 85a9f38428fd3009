#pragma once
// What the line store's tests share: a style in a few words, and a line's runs and a change's
// fields as tuples to compare and print.
#include "text/LineStore.h"

#include <tuple>
#include <vector>

namespace linestoretest {

using text::CharStyle;
using text::LineStore;
using StyleId = LineStore::StyleId;

inline CharStyle Styled(text::ColorRef color, bool bold = false, const char* font = "") {
    CharStyle style;
    style.color = color;
    style.bold = bold;
    style.font = font;
    return style;
}

// A line's runs as (from, to, style), to compare and print.
inline std::vector<std::tuple<int, int, StyleId>> Runs(const LineStore& store, int line) {
    std::vector<std::tuple<int, int, StyleId>> runs;
    for (const LineStore::Run& run : store.LineRuns(line))
        runs.emplace_back(run.from, run.to, run.style);
    return runs;
}

inline std::tuple<int, int, int, int, int, int> Fields(const LineStore::Change& c) {
    return {c.position, c.removed, c.added, c.line, c.linesRemoved, c.linesAdded};
}

} // namespace linestoretest
