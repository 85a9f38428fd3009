#pragma once
// TKivComThread: the receive thread. Each pass polls the modem lines (every 201st pass), sleeps
// 1 ms, reads what the driver holds and closes the line being gathered when the read interval
// or the read total time-out has passed or 4096 bytes are gathered; a closed line goes to the
// connection's LineQueue as "R[hh:nn:ss.zzz]data".
//
// The running thread does not sleep 1 ms: between two passes it waits for input, for Wake, or
// for the moment the next rule can fire (the read interval or the line's total time-out running
// out, the modem poll falling due), whichever comes first. The passes it leaves out are the ones
// that would have found nothing and changed nothing, so the lines are the same as with a pass
// every millisecond, and an idle port costs a wake-up per modem poll.
//
// Threads:
//  - Start, Stop, construction, destruction: main thread. Start lets the passes run; Stop
//    returns once the thread is parked between two passes; the destructor joins it.
//  - Pass: the worker thread; tests call it directly instead of starting the thread. It is the
//    pass with its 1 ms sleep on the clock; the running thread's passes wait instead (NextWait).
//  - Wake: any thread; ends the running thread's wait, so a change of the timing settings
//    counts at once (without it, by the next modem poll at the latest).
//  - RxBuffer and Pending belong to the worker: only Pass writes them. Pending is atomic so
//    other threads may read it. DiscardPendingLine (any thread; ResyncPort) asks for the line
//    being gathered to be dropped, which the next pass does before it reads.
//  - The three timing settings are read afresh on each pass through std::atomic_ref, so their
//    owner must write them through std::atomic_ref too.

#include "platform/Clock.h"
#include "platform/WakeEvent.h"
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
    void Wake() { wake_.Signal(); }
    // How long the running thread may wait for input before its next pass, in ms from now: the
    // time until the read interval or the line's total time-out can close the line being
    // gathered, or until the modem poll is due, whichever comes first. Worker thread (or a test
    // driving Pass).
    uint32_t NextWait();

    std::atomic<uint32_t> Pending{0};

private:
    void PollModem();
    // Steps 3 to 7 of a pass: what follows the sleep.
    void Gather();
    // The running thread's pass: the sleep is a wait for input of at most NextWait.
    void WaitingPass();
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
    // The last pass read bytes (running thread only).
    bool readLastPass_ = false;
    platform::WakeEvent wake_;
    // last: joined before the members above go
    PassLoop loop_{[this] { WaitingPass(); }, [this] { Wake(); }};
};

} // namespace serial
