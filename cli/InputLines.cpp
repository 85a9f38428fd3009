/*
 * Keeps input in one buffer with two offsets, next_ never beyond complete_: Add and End move
 * complete_ forward, HandOn moves next_ up to it.
 */
#include "cli/InputLines.h"

namespace cli {

void InputLines::Add(std::string_view bytes) {
    buffer_.erase(0, next_); // an unfinished line stays at the front
    complete_ -= next_;
    next_ = 0;
    if (const size_t last = bytes.rfind('\n'); last != std::string_view::npos) {
        // Counted before the append: "ab" held and "c\nd" added give 2 + 1 + 1 = 4.
        complete_ = buffer_.size() + last + 1;
    }
    buffer_.append(bytes);
}

void InputLines::End() {
    open_ = false;
    if (buffer_.size() > complete_) {
        buffer_ += '\n';
        complete_ = buffer_.size();
    }
}

void InputLines::HandOn(const std::function<bool()>& room,
                        const std::function<void(std::string_view)>& take) {
    while (Holding() && room()) {
        const size_t end = buffer_.find('\n', next_);
        if (end == std::string::npos) {
            return; // an unfinished line: wait for the rest
        }
        const std::string_view line = std::string_view(buffer_).substr(next_, end - next_);
        // The line points into buffer_, so take must not call Add or End.
        next_ = end + 1;
        take(line);
    }
}

} // namespace cli
