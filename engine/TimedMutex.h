#pragma once
// A mutex with a bounded wait (try_lock_for), usable with std::unique_lock and std::lock_guard
// like std::timed_mutex. Built on std::mutex and std::condition_variable because the
// ThreadSanitizer of our toolchain does not see the locks std::timed_mutex takes with
// pthread_mutex_clocklock, and the engine must stay checkable by it. Any thread.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace engine {

class TimedMutex {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        released_.wait(guard, [this] { return !locked_; });
        locked_ = true;
    }

    bool try_lock() {
        std::lock_guard guard(mutex_);
        if (locked_) {
            return false;
        }
        locked_ = true;
        return true;
    }

    template <typename Rep, typename Period>
    bool try_lock_for(const std::chrono::duration<Rep, Period>& timeout) {
        std::unique_lock guard(mutex_);
        if (!released_.wait_for(guard, timeout, [this] { return !locked_; })) {
            return false;
        }
        locked_ = true;
        return true;
    }

    void unlock() {
        {
            std::lock_guard guard(mutex_);
            locked_ = false;
        }
        released_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool locked_ = false;
};

} // namespace engine
