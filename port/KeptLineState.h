#pragma once
// KeptLineState: the device control block and the time-outs as a serial device was last given
// them, read back unchanged, and queue sizes accepted; the device itself decides what, if
// anything, they drive (the loopback plug's modem lines, a network port's write time-out, the
// modes a terminal driver lacks). A device with a driver behind its line settings overrides
// SetState and GetState and keeps what it applied through KeptLineState::SetState. Any thread.

#include "port/SerialDevice.h"

#include <mutex>

namespace port {

class KeptLineState : public SerialDevice {
public:
    bool SetState(const DeviceControlBlock& dcb) override {
        std::lock_guard lock(mutex_);
        dcb_ = dcb;
        return true;
    }
    bool GetState(DeviceControlBlock& dcb) override {
        dcb = KeptState();
        return true;
    }
    bool SetTimeouts(const CommTimeouts& timeouts) override {
        std::lock_guard lock(mutex_);
        timeouts_ = timeouts;
        return true;
    }
    bool GetTimeouts(CommTimeouts& timeouts) override {
        timeouts = KeptTimeouts();
        return true;
    }
    bool SetQueueSizes(uint32_t, uint32_t) override { return true; }

protected:
    DeviceControlBlock KeptState() const {
        std::lock_guard lock(mutex_);
        return dcb_;
    }
    CommTimeouts KeptTimeouts() const {
        std::lock_guard lock(mutex_);
        return timeouts_;
    }

private:
    mutable std::mutex mutex_;
    DeviceControlBlock dcb_;
    CommTimeouts timeouts_;
};

} // namespace port
