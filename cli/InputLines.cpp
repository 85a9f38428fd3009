#include "cli/InputLines.h"

#include <cerrno>
#include <unistd.h>

namespace cli {

void InputLines::Read() {
    if (!open_ || Holding()) {
        return;
    }
    buffer_.erase(0, next_); // an unfinished line stays at the front
    complete_ -= next_;
    next_ = 0;
    char chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        open_ = false;
        if (buffer_.size() > complete_) {
            buffer_ += '\n';
            complete_ = buffer_.size();
        }
        return;
    }
    const std::string_view added(chunk, size_t(n));
    if (const size_t last = added.rfind('\n'); last != std::string_view::npos) {
        complete_ = buffer_.size() + last + 1;
    }
    buffer_.append(added);
}

void InputLines::HandOn(const std::function<bool()>& room,
                        const std::function<void(std::string_view)>& take) {
    while (Holding() && room()) {
        const size_t end = buffer_.find('\n', next_);
        if (end == std::string::npos) {
            return; // an unfinished line: wait for the rest
        }
        const std::string_view line = std::string_view(buffer_).substr(next_, end - next_);
        next_ = end + 1;
        take(line);
    }
}

} // namespace cli
