// The monitor's termination requests and standard input on Windows. The console handler runs
// on a thread of its own and sets an event. Standard input may be a console, a pipe or a file,
// and Windows has no one wait for all three: a thread reads it, one chunk at a time, and waits
// for the monitor to take each chunk before it reads the next.
#include "cli/StandardInput.h"
#include "cli/TerminationSignals.h"

#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

#include <windows.h>

namespace cli {

namespace {

std::atomic<int> gArrived{0};
HANDLE gRequested = nullptr; // manual-reset: set once a request came

BOOL WINAPI OnConsoleRequest(DWORD request) {
    gArrived.store(request == CTRL_C_EVENT || request == CTRL_BREAK_EVENT ? SIGINT : SIGTERM);
    SetEvent(gRequested);
    return TRUE;
}

} // namespace

struct TerminationSignals::Saved {
    bool watching = false;
};

TerminationSignals::TerminationSignals() : saved_(std::make_unique<Saved>()) {
    gArrived.store(0);
    if (!gRequested) {
        gRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ResetEvent(gRequested);
}

TerminationSignals::~TerminationSignals() {
    if (saved_->watching) {
        SetConsoleCtrlHandler(OnConsoleRequest, FALSE);
    }
}

void TerminationSignals::Watch() {
    SetConsoleCtrlHandler(OnConsoleRequest, TRUE);
    saved_->watching = true;
}

int TerminationSignals::Arrived() const {
    return gArrived.load();
}

void TerminationSignals::Wait(std::chrono::milliseconds limit) const {
    WaitForSingleObject(gRequested, DWORD(limit.count()));
}

struct StandardInput::State {
    std::mutex mutex;
    std::condition_variable taken;                              // the monitor took the last chunk
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr); // a chunk (or the end) waits
    std::string chunk;
    bool full = false;  // chunk waits for the monitor
    bool ended = false; // the input ended (or cannot be read)
    bool started = false;

    ~State() { CloseHandle(ready); }

    // The reading thread: blocks in ReadFile, which is what makes it a thread of its own.
    void Run() {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        char buffer[4096];
        for (;;) {
            DWORD got = 0;
            const bool ok = input && input != INVALID_HANDLE_VALUE &&
                            ReadFile(input, buffer, sizeof buffer, &got, nullptr);
            std::unique_lock lock(mutex);
            // A pipe whose writer closed says so with an error; both are the end of the input.
            ended = !ok || got == 0;
            chunk.assign(buffer, got);
            full = true;
            SetEvent(ready);
            if (ended) {
                return;
            }
            taken.wait(lock, [this] { return !full; });
        }
    }
};

StandardInput::StandardInput(const TerminationSignals& signals)
    : state_(std::make_shared<State>()), signals_(signals) {}

// A thread blocked in ReadFile is left to end with the process; it holds its own share of the
// state.
StandardInput::~StandardInput() = default;

void StandardInput::Wait(bool wantInput, int limitMs, port::WakeEvent& news, InputLines& lines) {
    if (wantInput && !state_->started) {
        state_->started = true;
        std::thread([state = state_] { state->Run(); }).detach();
    }
    const HANDLE events[3] = {gRequested, static_cast<HANDLE>(news.Handle()), state_->ready};
    const DWORD result = WaitForMultipleObjects(wantInput ? 3 : 2, events, FALSE,
                                                limitMs < 0 ? INFINITE : DWORD(limitMs));
    if (result == WAIT_OBJECT_0 + 1) {
        news.Clear();
    }
    if (signals_.Arrived() != 0 || !wantInput) {
        return;
    }
    std::lock_guard lock(state_->mutex);
    if (!state_->full) {
        return;
    }
    if (!state_->chunk.empty()) {
        lines.Add(state_->chunk);
    }
    if (state_->ended) {
        lines.End();
        return; // the event stays set: the end stays the end
    }
    state_->full = false;
    ResetEvent(state_->ready);
    state_->taken.notify_one();
}

} // namespace cli
