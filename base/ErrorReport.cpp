#include "base/ErrorReport.h"

#include "base/MessageBox.h"

#include <cstdio>

namespace base {

namespace {
bool gReporting = false; // a report's box is open
} // namespace

std::string ErrorReportText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "An unknown error occurred.";
    }
}

void ReportError(const std::exception_ptr& error, void* owner) noexcept {
    std::string text;
    try {
        text = ErrorReportText(error);
        if (!gReporting) {
            gReporting = true;
            struct Done {
                ~Done() { gReporting = false; }
            } done;
            ShowMessageBox({"", text, MsgIcon::Error, MsgButtons::Ok, owner});
            return;
        }
    } catch (...) {
        // The box itself failed (out of memory): the text still goes to standard error.
    }
    std::fprintf(stderr, "Error: %s\n", text.empty() ? "An unknown error occurred." : text.c_str());
}

} // namespace base
