/*
 * A bounded first-in, first-out store of texts: each method holds the one mutex for its whole
 * body, so no other thread can come between a size or empty test and the push or pop after it.
 */
#include "serial/TSendQueue.h"

namespace serial {

bool TSendQueue::Add(std::string text) {
    std::lock_guard lock(SendQueueLock);
    if (SendQueue.size() >= Capacity) {
        return false;
    }
    SendQueue.push_back(std::move(text));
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

size_t TSendQueue::Size() const {
    std::lock_guard lock(SendQueueLock);
    return SendQueue.size();
}

} // namespace serial
