#pragma once
// SendQueue: the send texts waiting for the send thread, oldest first, at most 10000, guarded by
// SendQueueLock; and SendErrorCount, the number of consecutive failed sends. The send thread
// waits on the queue for its next text (Wait); Wake ends such a wait.
// Any thread may call any member. SendErrorCount is written by the send thread and the open
// command and read by the status display.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class SendQueue {
public:
    static constexpr size_t Capacity = 10000;

    // Appends the text; a text that finds Capacity texts waiting is dropped (false).
    bool Add(std::string text);
    // Removes and returns the oldest text.
    std::optional<std::string> Take();
    void Clear();
    size_t Size() const;
    // Waits until a text waits (when forText) or Wake was called since the last wait, at most
    // `limit` (Forever: no limit).
    static constexpr std::chrono::milliseconds Forever{-1};
    void Wait(bool forText, std::chrono::milliseconds limit);
    void Wake();

    std::atomic<int32_t> SendErrorCount{0};

private:
    mutable std::mutex SendQueueLock;
    std::condition_variable changed_; // a text was added or Wake called
    bool woken_ = false;              // guarded by SendQueueLock
    std::deque<std::string> Queue;
};

} // namespace engine
