/*
 * Reports texts the device did not take whole: Collect queues a copy under the mutex and wakes the
 * monitor, whose Print takes the whole queue and writes one line per text.
 */
#include "cli/UnsentReport.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace cli {
namespace {

// Enough of a line to know it again.
constexpr std::size_t ShownMost = 60;

} // namespace

std::string UnsentMessage(const engine::UnsentText& text) {
    std::string shown =
        text.Shown.size() > ShownMost ? text.Shown.substr(0, ShownMost) + "..." : text.Shown;
    std::string_view reason = text.Reason;
    if (reason.ends_with('.')) {
        reason.remove_suffix(1);
    }
    std::string message = "Not sent: ";
    if (text.Taken != 0) {
        char part[64];
        // Bytes 6 and Taken 2 give "4 of the 6 bytes of "; two 20-digit counts still fit.
        std::snprintf(part, sizeof part, "%" PRIu64 " of the %" PRIu64 " bytes of ",
                      text.Bytes - text.Taken, text.Bytes);
        message += part;
    }
    message += "\"" + shown + "\" (" + std::string(reason) + ").";
    return message;
}

void UnsentReport::Collect(const engine::UnsentText& text) {
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(text);
    }
    news_.Signal();
}

size_t UnsentReport::Print() {
    std::vector<engine::UnsentText> taken;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that a slow standard error holds up no Collect while the lines print.
        taken.swap(waiting_);
    }
    for (const engine::UnsentText& text : taken) {
        std::fprintf(stderr, "%s\n", UnsentMessage(text).c_str());
    }
    return taken.size();
}

} // namespace cli
