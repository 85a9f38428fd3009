#pragma once
// SendQueue: the send texts waiting for the send thread, oldest first, at most 10000, guarded by
// SendQueueLock; and SendErrorCount, the number of consecutive failed sends.
// Any thread may call any member. SendErrorCount is written by the send thread and the open
// command and read by the status display.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace serial {

class TSendQueue {
public:
    static constexpr size_t Capacity = 10000;

    // Appends the text; a text that finds Capacity texts waiting is dropped (false).
    bool Add(std::string text);
    // Removes and returns the oldest text.
    std::optional<std::string> Take();
    void Clear();
    size_t Size() const;

    std::atomic<int32_t> SendErrorCount{0};

private:
    mutable std::mutex SendQueueLock;
    std::deque<std::string> SendQueue;
};

} // namespace serial
