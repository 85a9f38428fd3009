#pragma once
// How many lines a traffic view holds, and the one way a view is cut to its newest lines. Two
// jobs use the cut: the user's auto clear (traffic/AutoClear.h, on the user's numbers, after each
// line the pump shows) and the hard bound below that the status tick holds every traffic view
// to, whatever the user chose (MainWindow::LimitViewLines). A view holding more than
// ViewLineLimit is cut back to its newest ViewLinesKept lines, and what waits for auto save is
// bounded the same way. A line count a user types (auto save, auto clear) larger than
// ViewLineLimit stands for ViewLineLimit.
// The functions: the thread of the view (the GUI thread); the constants: any thread.

#include "text/RichEditApi.h"

namespace traffic {

inline constexpr int ViewLineLimit = 120000;
inline constexpr int ViewLinesKept = 100000;

// Number of lines holding text: a view whose text ends with a line break has an empty last line
// that holds nothing.
int ContentLineCount(const text::IRichEdit& edit);
// Cuts the oldest lines so that the newest `keep` lines remain (none when keep <= 0); the caret
// ends at the end of the text.
void KeepLastLines(text::IRichEdit& edit, int keep);
// The hard bound: a view past ViewLineLimit lines keeps its newest ViewLinesKept.
void HoldToViewLineLimit(text::IRichEdit& edit);

} // namespace traffic
