#include "engine/PassLoop.h"

namespace engine {

PassLoop::PassLoop(std::function<void()> pass, std::function<void()> wake)
    : pass_(std::move(pass)), wake_(std::move(wake)) {}

PassLoop::~PassLoop() {
    {
        std::lock_guard lock(mutex_);
        alive_ = false;
    }
    changed_.notify_all();
    if (wake_) {
        wake_();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PassLoop::Start() {
    {
        std::lock_guard lock(mutex_);
        wantRun_ = true;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
    }
    changed_.notify_all();
}

void PassLoop::Stop() {
    std::unique_lock lock(mutex_);
    Halt();
    changed_.wait(lock, [this] { return !inPass_; });
}

bool PassLoop::Stop(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    Halt();
    return changed_.wait_for(lock, within, [this] { return !inPass_; });
}

void PassLoop::Halt() {
    wantRun_ = false;
    if (inPass_ && wake_) {
        wake_(); // the pass may be waiting for work
    }
}

bool PassLoop::Running() const {
    std::lock_guard lock(mutex_);
    return wantRun_;
}

void PassLoop::Run() {
    std::unique_lock lock(mutex_);
    while (alive_) {
        if (!wantRun_) {
            changed_.wait(lock, [this] { return !alive_ || wantRun_; });
            continue;
        }
        inPass_ = true;
        lock.unlock();
        pass_();
        lock.lock();
        inPass_ = false;
        if (!wantRun_) {
            changed_.notify_all(); // a Stop is waiting for this pass to end
        }
    }
}

} // namespace engine
