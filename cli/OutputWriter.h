#pragma once
// Traffic lines on their way to standard output. A thread of its own writes them, so the
// monitor's loop never waits for whoever reads the output: while the reader takes nothing,
// lines wait here up to a limit of bytes, and lines beyond it are counted, never lost without
// a word. What is not written in the end (dropped, or still waiting) is the caller's to report.
//
// Threads: every member is for the main thread; the writing thread is the object's own. It is
// started with the object, so it inherits the signal mask of the thread that makes it, and it
// blocks SIGPIPE for itself: a reader that goes away makes its write fail, nothing more.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace cli {

class OutputWriter {
public:
    static constexpr size_t DefaultLimit = size_t(16) << 20; // bytes of waiting lines

    explicit OutputWriter(int fd, size_t limit = DefaultLimit);
    // Asks the thread to end once the waiting lines are out, without waiting for that.
    ~OutputWriter();
    OutputWriter(const OutputWriter&) = delete;
    OutputWriter& operator=(const OutputWriter&) = delete;

    // Queues the line and a line end; a line that would pass the limit, or that comes after
    // the output failed, is dropped and counted.
    void Add(std::string_view line);
    // Add for each line, oldest first, waking the writing thread once; the lines are moved out
    // and the vector left empty.
    void AddAll(std::vector<std::string>& lines);
    // Every line added is written, or the output failed.
    bool Idle() const;
    // A main loop's wait in ms (-1: none) cut to 10 ms while lines wait to be written: a refused
    // write shows only as it fails.
    int WaitWhileWriting(int wait) const {
        return Idle() ? wait : (wait < 0 ? 10 : std::min(wait, 10));
    }
    // A write was refused (the reader closed the output); nothing more is written.
    bool Failed() const;
    uint64_t Dropped() const;
    // Lines added and not yet wholly written.
    uint64_t Waiting() const;
    // Lets the thread end once the waiting lines are out and waits at most `within` for it:
    // true when it ended. Otherwise it is left writing and ends with the process.
    bool Stop(std::chrono::milliseconds within);

private:
    struct State;
    std::shared_ptr<State> state_; // shared with the thread, which may outlive the object
    std::thread thread_;
};

} // namespace cli
