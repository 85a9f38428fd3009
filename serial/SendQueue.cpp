/*
 * A bounded first-in, first-out queue of texts between threads, with one mutex guarding both the
 * texts and the wake flag. Wait removes nothing; a text leaves through Take or Clear.
 */
#include "serial/SendQueue.h"

namespace serial {

bool TSendQueue::Add(std::string text) {
    std::lock_guard lock(SendQueueLock);
    if (SendQueue.size() >= Capacity) {
        return false;
    }
    SendQueue.push_back(std::move(text));
    changed_.notify_one();
    return true;
}

std::optional<std::string> TSendQueue::Take() {
    std::lock_guard lock(SendQueueLock);
    if (SendQueue.empty()) {
        return std::nullopt;
    }
    std::string text = std::move(SendQueue.front());
    SendQueue.pop_front();
    return text;
}

void TSendQueue::Clear() {
    std::lock_guard lock(SendQueueLock);
    SendQueue.clear();
}

void TSendQueue::Wait(bool forText, std::chrono::milliseconds limit) {
    std::unique_lock lock(SendQueueLock);
    // The flag keeps a Wake that comes before the Wait, which then returns at once. Without
    // forText, an added text does not end the wait.
    auto ready = [&] { return woken_ || (forText && !SendQueue.empty()); };
    if (limit == Forever) {
        changed_.wait(lock, ready);
    } else {
        changed_.wait_for(lock, limit, ready);
    }
    // Cleared under the lock, so one Wake ends one later Wait.
    woken_ = false;
}

void TSendQueue::Wake() {
    {
        std::lock_guard lock(SendQueueLock);
        woken_ = true;
    }
    changed_.notify_all();
}

size_t TSendQueue::Size() const {
    std::lock_guard lock(SendQueueLock);
    return SendQueue.size();
}

} // namespace serial
