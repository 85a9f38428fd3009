#include "engine/SendQueue.h"

namespace engine {

bool SendQueue::Add(TrafficData text) {
    std::lock_guard lock(SendQueueLock);
    if (Queue.size() >= Capacity) {
        return false;
    }
    Queue.push_back(std::move(text));
    changed_.notify_one();
    return true;
}

std::optional<TrafficData> SendQueue::Take() {
    std::lock_guard lock(SendQueueLock);
    if (Queue.empty()) {
        return std::nullopt;
    }
    TrafficData text = std::move(Queue.front());
    Queue.pop_front();
    return text;
}

void SendQueue::Clear() {
    std::lock_guard lock(SendQueueLock);
    Queue.clear();
}

void SendQueue::Wait(bool forText, std::chrono::milliseconds limit) {
    std::unique_lock lock(SendQueueLock);
    auto ready = [&] { return woken_ || (forText && !Queue.empty()); };
    if (limit == Forever) {
        changed_.wait(lock, ready);
    } else {
        changed_.wait_for(lock, limit, ready);
    }
    woken_ = false;
}

void SendQueue::Wake() {
    {
        std::lock_guard lock(SendQueueLock);
        woken_ = true;
    }
    changed_.notify_all();
}

size_t SendQueue::Size() const {
    std::lock_guard lock(SendQueueLock);
    return Queue.size();
}

} // namespace engine
