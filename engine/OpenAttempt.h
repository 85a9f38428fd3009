#pragma once
// OpenAttempt: makes a port's device on a thread of its own, so that the thread that asked for
// it never waits for a slow device (a network port's name lookup and connect) and can give up
// on it at any moment.
//
// A plain attempt tries once; its outcome is the device or the failure. A reconnecting attempt
// (given a DeviceReturnWatch) has no failure: it sleeps until the watch sees a change where the
// device lives or RetryMs passed, and tries again, until the device opens or the attempt is
// cancelled. It never tries before its first wait, so a device that opens and goes at once is
// not hammered.
//
// The worker keeps what it uses (the recipe with its factory, the watch, the outcome) in a state
// of its own and is never joined: cancelling returns at once even while a connect hangs, and a
// device made after the cancel is closed on the worker.
//
// Threads: construction, Finished, WaitFinished, Take, Cancel and destruction on the owner's
// thread (the main thread). `done` runs on the worker, with the attempt's lock held, once the
// outcome is ready and only if the attempt is not cancelled by then: it must return quickly
// (raise a flag, post an event) and must not call the attempt.

#include "port/DeviceReturnWatch.h"
#include "port/SerialPort.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

class OpenAttempt {
public:
    // Between two tries of a reconnecting attempt when no change is seen.
    static constexpr uint32_t RetryMs = 1000;

    struct Outcome {
        std::shared_ptr<port::SerialDevice> device; // null on failure
        port::DeviceRecipe recipe;                  // what made it: the name is the one that opened
        std::exception_ptr failure;
    };

    OpenAttempt(port::DeviceRecipe recipe, std::function<void()> done,
                std::unique_ptr<port::DeviceReturnWatch> watch = nullptr);
    // Cancels.
    ~OpenAttempt();
    OpenAttempt(const OpenAttempt&) = delete;
    OpenAttempt& operator=(const OpenAttempt&) = delete;

    bool Finished() const;
    // Waits at most `within` for the outcome; true when it is there.
    bool WaitFinished(std::chrono::milliseconds within) const;
    // The outcome, once Finished (an empty failure-less outcome before).
    Outcome Take();
    // Gives up: `done` is not called after this returns, and a device made later is closed.
    void Cancel();

    // Shared by the attempt and its worker (OpenAttempt.cpp).
    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace engine
