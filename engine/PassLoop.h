#pragma once
// A worker thread that runs one pass after another while started, and parks between two passes
// while stopped. The thread is created on the first Start; the destructor ends and joins it.
// A pass may wait for work; the wake function, given, ends such a wait at once, and Stop and the
// destructor call it so that they need not wait for work that may never come.
// Start, Stop, Running and the destructor: the controlling (main) thread. The pass function runs
// on the worker thread only.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

class PassLoop {
public:
    explicit PassLoop(std::function<void()> pass, std::function<void()> wake = {});
    ~PassLoop();
    PassLoop(const PassLoop&) = delete;
    PassLoop& operator=(const PassLoop&) = delete;

    // Lets the passes run.
    void Start();
    // Returns once the thread is parked between two passes (at once when it is not running).
    void Stop();
    // Stop that waits at most `within`: false when the pass under way has not ended by then (the
    // thread then parks as soon as it ends).
    bool Stop(std::chrono::milliseconds within);
    bool Running() const;

private:
    void Run();
    // Asks the thread to park after its pass; mutex_ held.
    void Halt();

    std::function<void()> pass_;
    std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool alive_ = true;
    bool wantRun_ = false;
    bool inPass_ = false;
    std::thread thread_;
};

} // namespace engine
