/*
 * Compares the view's line count with the user's limit and leaves the cutting to KeepLastLines.
 */
#include "traffic/AutoClear.h"

#include "traffic/ViewLines.h"

namespace traffic {

void AutoClear::Apply() {
    if (settings_.AutoClearEnabled != 1)
        return;
    if (ContentLineCount(view_) > settings_.AutoClearLines)
        KeepLastLines(view_, settings_.AutoClearKeepLines);
}

} // namespace traffic
