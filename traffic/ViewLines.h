#pragma once
// How many lines a traffic view holds: one holding more than ViewLineLimit is cut back to its
// newest ViewLinesKept lines, and what waits for auto save is bounded the same way. A line count
// a user types (auto save, auto clear) larger than ViewLineLimit stands for ViewLineLimit.
// Constants; any thread.

namespace traffic {

inline constexpr int ViewLineLimit = 120000;
inline constexpr int ViewLinesKept = 100000;

} // namespace traffic
