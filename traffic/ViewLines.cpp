#include "traffic/ViewLines.h"

namespace traffic {

int ContentLineCount(const text::IRichEdit& edit) {
    int lines = edit.LineCount();
    if (lines > 0 && edit.LineStart(lines - 1) == edit.TextLength())
        --lines; // the empty line after a final break
    return lines;
}

void KeepLastLines(text::IRichEdit& edit, int keep) {
    int lines = ContentLineCount(edit);
    int first = keep <= 0 ? lines : lines - keep;
    if (first > 0) {
        edit.DeleteTextBefore(first >= edit.LineCount() ? edit.TextLength()
                                                        : edit.LineStart(first));
    }
    edit.MoveCaretToEnd();
}

void HoldToViewLineLimit(text::IRichEdit& edit) {
    if (ContentLineCount(edit) > ViewLineLimit)
        KeepLastLines(edit, ViewLinesKept);
}

} // namespace traffic
