#pragma once
// A serial device the test controls: Feed() puts bytes into the driver's input queue, Written()
// returns what the engine wrote, FailWrites(n) makes the next n writes fail, TakeAtMost(n) lets
// the writes from then on take n bytes in all (each takes what room is left and returns short,
// as a device whose far end stops reading), SetLost() makes the device vanish (each of the three
// ends a wait for input), ReportTaken(n) has the driver report n more waiting bytes that another
// reader takes before the engine's read (which then brings none of them), and afterRead runs once
// inside the next read, after it took its bytes (another thread's call landing there). The state
// is shared, so the test keeps it while the port owns the device:
//
//     auto line = std::make_shared<testsupport::FakeLine>();
//     engine::Connection comm(queue, line->Factory());
//
// Thread-safe.

#include "port/SerialDevice.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct FakeLine {
    std::mutex mutex;
    std::deque<uint8_t> input;
    std::string written;
    int failWrites = 0;
    size_t writeRoom = SIZE_MAX;
    int reads = 0;
    int waits = 0; // calls of WaitForInput
    uint32_t modemStatus = 0;
    port::ModemReport modemReport = port::ModemReport::Lines;
    bool lost = false;
    uint32_t taken = 0; // reported as waiting, never delivered
    std::function<void()> afterRead;
    int opens = 0;
    std::string openedName;
    port::DeviceControlBlock dcb;
    std::vector<uint8_t> appliedByteSizes; // ByteSize of every state applied, in order
    port::CommTimeouts timeouts;
    port::WakeEvent arrived; // raised by Feed, ReportTaken and SetLost

    void Feed(std::string_view bytes) {
        std::lock_guard lock(mutex);
        input.insert(input.end(), bytes.begin(), bytes.end());
        arrived.Signal();
    }
    std::string Written() {
        std::lock_guard lock(mutex);
        return written;
    }
    void FailWrites(int count) {
        std::lock_guard lock(mutex);
        failWrites = count;
    }
    void TakeAtMost(size_t count) {
        std::lock_guard lock(mutex);
        writeRoom = count;
    }
    void SetLost() {
        std::lock_guard lock(mutex);
        lost = true;
        arrived.Signal();
    }
    void ReportTaken(uint32_t count) {
        std::lock_guard lock(mutex);
        taken += count;
        arrived.Signal();
    }
    size_t InputLeft() {
        std::lock_guard lock(mutex);
        return input.size();
    }

    port::DeviceFactory Factory();
};

class FakeDevice final : public port::SerialDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeLine> line) : line_(std::move(line)) {}

    bool SetState(const port::DeviceControlBlock& dcb) override {
        std::lock_guard lock(line_->mutex);
        line_->dcb = dcb;
        line_->appliedByteSizes.push_back(dcb.ByteSize);
        return true;
    }
    bool GetState(port::DeviceControlBlock& dcb) override {
        std::lock_guard lock(line_->mutex);
        dcb = line_->dcb;
        return true;
    }
    bool SetTimeouts(const port::CommTimeouts& timeouts) override {
        std::lock_guard lock(line_->mutex);
        line_->timeouts = timeouts;
        return true;
    }
    bool GetTimeouts(port::CommTimeouts& timeouts) override {
        std::lock_guard lock(line_->mutex);
        timeouts = line_->timeouts;
        return true;
    }
    bool SetQueueSizes(uint32_t, uint32_t) override { return true; }
    bool BytesWaiting(uint32_t& count) override {
        std::lock_guard lock(line_->mutex);
        if (line_->lost) {
            return false;
        }
        count = static_cast<uint32_t>(line_->input.size()) + line_->taken;
        return true;
    }
    port::WaitEnd WaitForInput(port::WakeEvent& wake, uint32_t timeoutMs) override {
        {
            std::lock_guard lock(line_->mutex);
            ++line_->waits;
            line_->arrived.Clear();
            if (!line_->input.empty() || line_->taken != 0 || line_->lost) {
                return port::WaitEnd::Ready;
            }
        }
        return port::WakeEvent::WaitForEither(line_->arrived, wake, timeoutMs);
    }
    port::ModemReport ModemStatus(uint32_t& status) override {
        std::lock_guard lock(line_->mutex);
        if (line_->modemReport == port::ModemReport::Lines) {
            status = line_->modemStatus;
        }
        return line_->modemReport;
    }
    bool Purge(bool input, bool) override {
        std::lock_guard lock(line_->mutex);
        if (input) {
            line_->input.clear();
        }
        return true;
    }
    size_t Read(uint8_t* buffer, size_t count) override {
        size_t n = 0;
        std::function<void()> afterRead;
        {
            std::lock_guard lock(line_->mutex);
            if (line_->lost) {
                throw port::SerialError("gone");
            }
            ++line_->reads;
            line_->taken = 0;
            for (; n < count && !line_->input.empty(); ++n) {
                buffer[n] = line_->input.front();
                line_->input.pop_front();
            }
            afterRead = std::exchange(line_->afterRead, nullptr);
        }
        if (afterRead) {
            afterRead(); // unlocked: it may call into the device
        }
        return n;
    }
    size_t Write(const uint8_t* bytes, size_t count) override {
        std::lock_guard lock(line_->mutex);
        if (line_->failWrites > 0) {
            --line_->failWrites;
            throw port::SerialError("write failed");
        }
        const size_t taken = std::min(count, line_->writeRoom);
        line_->writeRoom -= line_->writeRoom == SIZE_MAX ? 0 : taken;
        line_->written.append(reinterpret_cast<const char*>(bytes), taken);
        return taken;
    }
    void Abort() override {}
    bool Lost() const override {
        std::lock_guard lock(line_->mutex);
        return line_->lost;
    }

private:
    std::shared_ptr<FakeLine> line_;
};

inline port::DeviceFactory FakeLine::Factory() {
    return [this](const std::string& name) -> std::unique_ptr<port::SerialDevice> {
        std::lock_guard lock(mutex);
        ++opens;
        openedName = name;
        lost = false;
        // The device shares this line; the test owns the line and outlives the port.
        return std::make_unique<FakeDevice>(std::shared_ptr<FakeLine>(this, [](FakeLine*) {}));
    };
}

} // namespace testsupport
