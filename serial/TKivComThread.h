#pragma once
// TKivComThread: the receive thread. Each pass polls the modem lines (every 201st pass), sleeps
// 1 ms, reads what the driver holds and closes the line being gathered when the read interval
// or the read total time-out has passed or 4096 bytes are gathered; a closed line goes to the
// connection's LineQueue as "R[hh:nn:ss.zzz]data".
//
// Threads:
//  - Start, Stop, construction, destruction: main thread. Start lets the passes run; Stop
//    returns once the thread is parked between two passes; the destructor joins it.
//  - Pass: the worker thread; tests call it directly instead of starting the thread.
//  - RxBuffer and Pending belong to the worker: only Pass writes them. Pending is atomic so
//    other threads may read it. DiscardPendingLine (any thread; ResyncPort) asks for the line
//    being gathered to be dropped, which the next pass does before it reads.
//  - The three timing settings are read afresh on each pass through std::atomic_ref, so their
//    owner must write them through std::atomic_ref too.

#include "platform/Clock.h"
#include "serial/PassLoop.h"
#include "serial/TKivScomm.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace serial {

class TKivComThread {
public:
    static constexpr uint32_t MaxLine = 4096;
    static constexpr uint32_t NoGrouping = 0xFFFFFFFFu;
    static constexpr uint32_t NoGroupingRead = 10;
    static constexpr uint32_t ModemPollPasses = 200;

    // The three references must stay valid and 4-byte aligned while the thread exists.
    TKivComThread(TKivScomm& comm, platform::Clock& clock, uint32_t& readInterval,
                  uint32_t& readTotalMultiplier, uint32_t& readTotalConstant);

    void Start() { loop_.Start(); }
    void Stop() { loop_.Stop(); }
    bool Running() const { return loop_.Running(); }

    void Pass();
    void DiscardPendingLine();

    std::atomic<uint32_t> Pending{0};

private:
    void PollModem();
    void Emit();

    TKivScomm& Comm;
    platform::Clock& clock_;
    uint32_t& readInterval_;
    uint32_t& readTotalMultiplier_;
    uint32_t& readTotalConstant_;
    uint32_t PollCounter = 0;
    uint32_t LastByteTime = 0;
    uint32_t LineStartTime = 0;
    std::array<uint8_t, MaxLine> RxBuffer{};
    std::atomic<bool> discardRequested_{false};
    PassLoop loop_{[this] { Pass(); }}; // last: joined before the members above go
};

} // namespace serial
