#include "engine/OpenAttempt.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace engine {

struct OpenAttempt::State {
    port::DeviceRecipe recipe;
    std::unique_ptr<port::DeviceReturnWatch> watch;
    port::WakeEvent cancelled; // ends the watch's wait
    std::atomic<bool> cancelling{false};

    std::mutex mutex; // guards the rest
    std::condition_variable finishedChanged;
    std::function<void()> done;
    bool finished = false;
    Outcome outcome;
};

namespace {

// The worker: tries (after a wait, when reconnecting) until there is an outcome or the attempt
// is cancelled.
void Run(const std::shared_ptr<OpenAttempt::State>& state) {
    port::DeviceRecipe recipe = state->recipe;
    for (;;) {
        if (state->watch) {
            state->watch->Wait(state->cancelled, OpenAttempt::RetryMs);
            if (state->cancelling.load()) {
                return;
            }
            recipe.Name = state->watch->Candidate();
            if (recipe.Name.empty()) {
                continue;
            }
        }
        OpenAttempt::Outcome outcome;
        outcome.recipe = recipe;
        try {
            outcome.device = recipe.Make();
        } catch (...) {
            outcome.failure = std::current_exception();
        }
        if (outcome.failure && state->watch) {
            continue; // not back yet, or not ready for us yet (permissions come a moment later)
        }
        // A device nobody takes any more goes with `outcome`, after the lock is released.
        std::lock_guard lock(state->mutex);
        if (state->cancelling.load()) {
            return;
        }
        state->outcome = std::move(outcome);
        state->finished = true;
        state->finishedChanged.notify_all();
        if (state->done) {
            state->done();
        }
        return;
    }
}

} // namespace

OpenAttempt::OpenAttempt(port::DeviceRecipe recipe, std::function<void()> done,
                         std::unique_ptr<port::DeviceReturnWatch> watch)
    : state_(std::make_shared<State>()) {
    state_->recipe = std::move(recipe);
    state_->watch = std::move(watch);
    state_->done = std::move(done);
    std::thread(Run, state_).detach();
}

OpenAttempt::~OpenAttempt() {
    Cancel();
}

bool OpenAttempt::Finished() const {
    std::lock_guard lock(state_->mutex);
    return state_->finished;
}

bool OpenAttempt::WaitFinished(std::chrono::milliseconds within) const {
    std::unique_lock lock(state_->mutex);
    return state_->finishedChanged.wait_for(lock, within, [this] { return state_->finished; });
}

OpenAttempt::Outcome OpenAttempt::Take() {
    std::lock_guard lock(state_->mutex);
    Outcome outcome = std::move(state_->outcome);
    state_->outcome = {};
    return outcome;
}

void OpenAttempt::Cancel() {
    // Both go once the lock is released: a device made and not taken is closed now.
    std::function<void()> done;
    Outcome outcome;
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelling.store(true);
        done.swap(state_->done);
        outcome = std::move(state_->outcome);
        state_->outcome = {};
    }
    state_->cancelled.Signal();
}

} // namespace engine
