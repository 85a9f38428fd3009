#pragma once
// The built-in LOOPBACK device: an RS-232 loopback plug without hardware. Written bytes come
// back as received bytes; DTR drives DSR and RLSD, RTS drives CTS.
// Every operation may be called from any thread.

#include "port/KeptLineState.h"

#include <deque>
#include <mutex>

namespace port {

class LoopbackDevice final : public KeptLineState {
public:
    // Bytes beyond this many unread ones are lost, as in an overflowing driver queue.
    static constexpr size_t MaxQueued = 1u << 20;

    bool BytesWaiting(uint32_t& count) override;
    ModemReport ModemStatus(uint32_t& status) override;
    bool Purge(bool input, bool output) override;
    WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs) override;
    size_t Read(uint8_t* buffer, size_t count) override;
    size_t Write(const uint8_t* bytes, size_t count) override;
    void Abort() override {}
    bool Lost() const override { return false; }

private:
    mutable std::mutex mutex_;
    std::deque<uint8_t> queue_;
    WakeEvent filled_; // up while queue_ holds bytes
};

} // namespace port
