#pragma once
// Standard input as the monitor reads it: waited for together with a termination request, and
// read only when the monitor wants more, so input it cannot take yet stays in the pipe (and
// holds back the program writing it). POSIX systems poll the descriptor; Windows, which cannot
// wait for every kind of standard input, reads it on a thread of its own, one chunk at a time,
// the next only once the monitor took the last. Main thread. cli/posix and cli/win32 implement
// it.

#include "cli/InputLines.h"
#include "cli/TerminationSignals.h"
#include "port/WakeEvent.h"

#include <chrono>
#include <memory>

namespace cli {

class StandardInput {
public:
    explicit StandardInput(const TerminationSignals& signals);
    ~StandardInput();
    StandardInput(const StandardInput&) = delete;
    StandardInput& operator=(const StandardInput&) = delete;

    // Waits at most limitMs (-1: with no limit) for a termination request, the flag of news
    // (which it lowers) or, when wantInput, for input, and hands what was read (or the end of
    // the input) to lines. news is lowered before input is taken, so news raised afterwards
    // wakes the next wait.
    void Wait(bool wantInput, int limitMs, port::WakeEvent& news, InputLines& lines);
    // Wait(false, ...): a termination request or news only, for a loop that reads no input.
    void WaitForNews(int limitMs, port::WakeEvent& news) {
        InputLines none;
        Wait(false, limitMs, news, none);
    }

private:
    struct State;
    std::shared_ptr<State> state_; // shared with a reading thread, where there is one
    const TerminationSignals& signals_;
};

} // namespace cli
