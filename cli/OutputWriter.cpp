/*
 * Passes lines to one writing thread through a queue guarded by a mutex. Add and AddAll append
 * under the lock and wake the thread, which takes the whole queue at once and writes it with the
 * lock released, so a slow output does not hold up the callers. The line and byte counts fall only
 * after a write went through, so the limit covers the batch being written as well as the queue.
 * State is held by both sides, which lets the thread go on after the object is gone.
 */
#include "cli/OutputWriter.h"

#include "cli/OutputPieces.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace cli {

struct OutputWriter::State {
    explicit State(int fd, size_t limit) : fd(fd), limit(limit) {}

    // Writes the lines in order and counts each one once it is wholly out; false when the
    // output refused a write.
    bool WriteBatch(const std::deque<std::string>& batch);
    // Queues the line with a line end, or counts it dropped; mutex held.
    bool Queue(std::string&& line);
    void Run();

    const int fd;
    const size_t limit;
    mutable std::mutex mutex;
    // Signals both ways: new lines or stop to the thread, ended to Stop.
    std::condition_variable changed;
    std::deque<std::string> lines; // waiting, not yet taken by the thread
    uint64_t waitingLines = 0;     // lines queued or being written
    size_t waitingBytes = 0;
    uint64_t dropped = 0;
    bool failed = false;
    bool stop = false;
    bool ended = false;
};

// Called without the mutex, which is taken only to lower the counts after each write. A line
// partly out still counts with all its bytes.
bool OutputWriter::State::WriteBatch(const std::deque<std::string>& batch) {
    constexpr size_t MaxPieces = 256;
    size_t line = 0;   // the first line not wholly written
    size_t offset = 0; // bytes of it already out
    while (line < batch.size()) {
        OutputPiece pieces[MaxPieces];
        int count = 0;
        for (size_t i = line; i < batch.size() && size_t(count) < MaxPieces; ++i, ++count) {
            const size_t skip = i == line ? offset : 0;
            pieces[count] = {batch[i].data() + skip, batch[i].size() - skip};
        }
        const int64_t written = WritePieces(fd, pieces, count);
        if (written < 0) {
            return false;
        }
        uint64_t doneLines = 0;
        size_t doneBytes = 0;
        // Example: with lines of 5 and 4 bytes, a write of 7 finishes the first and leaves offset
        // at 2, so the next write starts with the last 2 bytes of the second.
        for (size_t left = size_t(written); left > 0;) {
            const size_t rest = batch[line].size() - offset;
            if (left < rest) {
                offset += left;
                break;
            }
            left -= rest;
            doneBytes += batch[line].size();
            ++doneLines;
            ++line;
            offset = 0;
        }
        std::lock_guard lock(mutex);
        waitingLines -= doneLines;
        waitingBytes -= doneBytes;
    }
    return true;
}

void OutputWriter::State::Run() {
    KeepBrokenOutputQuiet();
    std::unique_lock lock(mutex);
    while (!failed) {
        changed.wait(lock, [this] { return stop || !lines.empty(); });
        if (lines.empty()) {
            break; // stopped with nothing left to write
        }
        std::deque<std::string> batch;
        batch.swap(lines);
        lock.unlock();
        const bool ok = WriteBatch(batch);
        lock.lock();
        failed = !ok;
    }
    // Also reached after a refused write, so Stop can return true with lines still unwritten.
    ended = true;
    changed.notify_all();
}

OutputWriter::OutputWriter(int fd, size_t limit)
    : state_(std::make_shared<State>(fd, limit)), thread_([state = state_] { state->Run(); }) {}

OutputWriter::~OutputWriter() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->changed.notify_all();
    if (thread_.joinable()) {
        // Joining could block for as long as the output takes nothing, and destroying a joinable
        // std::thread would terminate the process.
        thread_.detach();
    }
}

bool OutputWriter::State::Queue(std::string&& line) {
    // The line end counts too: with a limit of 10 and 6 bytes waiting, a line of 3 fits exactly
    // and a line of 4 is dropped.
    const size_t size = line.size() + 1;
    if (failed || waitingBytes + size > limit) {
        ++dropped;
        return false;
    }
    line += '\n';
    lines.push_back(std::move(line));
    ++waitingLines;
    waitingBytes += size;
    return true;
}

void OutputWriter::Add(std::string_view line) {
    std::lock_guard lock(state_->mutex);
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    if (state_->Queue(std::move(text))) {
        state_->changed.notify_all();
    }
}

void OutputWriter::AddAll(std::vector<std::string>& lines) {
    bool queued = false;
    {
        std::lock_guard lock(state_->mutex);
        for (std::string& line : lines) {
            // Queue stands first in the expression; after the || it would be skipped once one line
            // was queued.
            queued = state_->Queue(std::move(line)) || queued;
        }
    }
    lines.clear();
    if (queued) {
        state_->changed.notify_all();
    }
}

bool OutputWriter::Idle() const {
    std::lock_guard lock(state_->mutex);
    return state_->failed || state_->waitingLines == 0;
}

bool OutputWriter::Failed() const {
    std::lock_guard lock(state_->mutex);
    return state_->failed;
}

uint64_t OutputWriter::Dropped() const {
    std::lock_guard lock(state_->mutex);
    return state_->dropped;
}

uint64_t OutputWriter::Waiting() const {
    std::lock_guard lock(state_->mutex);
    return state_->waitingLines;
}

bool OutputWriter::Stop(std::chrono::milliseconds within) {
    std::unique_lock lock(state_->mutex);
    state_->stop = true;
    state_->changed.notify_all();
    if (!state_->changed.wait_for(lock, within, [this] { return state_->ended; })) {
        return false;
    }
    lock.unlock();
    if (thread_.joinable()) {
        thread_.join();
    }
    return true;
}

} // namespace cli
