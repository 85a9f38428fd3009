#pragma once
// SendQueue: the send texts waiting for the send thread, oldest first, at most 10000, guarded by
// SendQueueLock; and SendErrorCount, the number of consecutive failed sends. The send thread
// waits on the queue for its next text (Wait); Wake ends such a wait.
//
// A text waits as what it became when it was queued (SendDataOf): its bytes and how their echo
// shows them, both decided by the hex/character send mode in force then. A change of the mode
// afterwards changes neither: the text goes out as it was checked and as the user meant it.
//
// Any thread may call any member. SendErrorCount is written by the send thread and the open
// command and read by the status display.

#include "engine/TrafficLine.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace engine {

class SendQueue {
public:
    static constexpr size_t Capacity = 10000;

    // Appends the text; a text that finds Capacity texts waiting is dropped (false).
    bool Add(TrafficData text);
    // Removes and returns the oldest text.
    std::optional<TrafficData> Take();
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
    std::deque<TrafficData> Queue;
};

} // namespace engine
