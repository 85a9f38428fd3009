#pragma once
// ReceiveThread: the receive thread. Each pass polls the modem lines (every 201st pass, and on
// the first pass after ReadModemLinesSoon), sleeps
// 1 ms, reads what the driver holds and closes the line being gathered when the read interval
// or the read total time-out has passed or 4096 bytes are gathered; a closed line goes to the
// connection's LineQueue as a received TrafficLine: its bytes, the time of day, and whether they
// are shown as hex pairs (HexReceive at that moment).
//
// The running thread does not sleep 1 ms: between two passes it waits for input, for Wake, or
// for the moment the next rule can fire (the read interval or the line's total time-out running
// out, the modem poll falling due), whichever comes first. The passes it leaves out are the ones
// that would have found nothing and changed nothing, so the lines are the same as with a pass
// every millisecond, and an idle port costs a wake-up per modem poll.
//
// A read asks the device for all it holds (up to ReadAhead bytes), not only for the room left in
// the line: what the line cannot take waits in the read-ahead, which the passes take from before
// they ask the device again. To the grouping rules the read-ahead is part of the driver's queue
// (its bytes count as arriving when a pass takes them, as they would from the driver), so the
// lines are the same; a fast device just costs one system call per read-ahead instead of one
// per line, and a read never comes back with the one byte a line had room for.
//
// Threads:
//  - Start, Stop, construction, destruction: main thread. Start lets the passes run; Stop
//    returns once the thread is parked between two passes; the destructor joins it.
//  - Pass: the worker thread; tests call it directly instead of starting the thread. It is the
//    pass with its 1 ms sleep on the clock; the running thread's passes wait instead (NextWait).
//  - Wake: any thread; ends the running thread's wait, so a change of the timing settings
//    counts at once (without it, by the next modem poll at the latest).
//  - RxBuffer, the read-ahead and Pending belong to the worker: only Pass writes them. Pending
//    is atomic so other threads may read it. DiscardPendingLine (any thread; ResyncPort) asks
//    for the line being gathered to be dropped, which the next pass does before it reads;
//    ReadModemLinesSoon (any thread; ResyncPort) has the next pass poll the modem lines.
//  - The three timing settings are read afresh on each pass through std::atomic_ref, so their
//    owner must write them through std::atomic_ref too.

#include "base/Clock.h"
#include "engine/Connection.h"
#include "engine/PassLoop.h"
#include "port/WakeEvent.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class ReceiveThread {
public:
    static constexpr uint32_t MaxLine = 4096;
    static constexpr uint32_t NoGrouping = 0xFFFFFFFFu;
    static constexpr uint32_t NoGroupingRead = 10;
    static constexpr uint32_t ModemPollPasses = 200;
    static constexpr uint32_t ReadAhead = 64 * 1024;

    // The three references must stay valid and 4-byte aligned while the thread exists.
    ReceiveThread(Connection& comm, base::Clock& clock, uint32_t& readInterval,
                  uint32_t& readTotalMultiplier, uint32_t& readTotalConstant);

    void Start() { loop_.Start(); }
    void Stop() { loop_.Stop(); }
    bool Running() const { return loop_.Running(); }

    void Pass();
    void DiscardPendingLine();
    void ReadModemLinesSoon();
    void Wake() { wake_.Signal(); }
    // How long the running thread may wait for input before its next pass, in ms from now: the
    // time until the read interval or the line's total time-out can close the line being
    // gathered, or until the modem poll is due, whichever comes first; 0 while bytes wait in the
    // read-ahead. Worker thread (or a test driving Pass).
    uint32_t NextWait();

    std::atomic<uint32_t> Pending{0};

private:
    void PollModem();
    // Steps 3 to 7 of a pass: what follows the sleep.
    void Gather();
    // The running thread's pass: the sleep is a wait for input of at most NextWait.
    void WaitingPass();
    void Emit();
    // Moves at most room bytes that came from the device to `to`: what the read-ahead holds, or
    // else what one read of the device gives. The number moved; 0 when nothing waits.
    size_t Fetch(uint8_t* to, size_t room);
    size_t Ahead() const { return aheadEnd_ - aheadAt_; }

    Connection& Comm;
    base::Clock& clock_;
    uint32_t& readInterval_;
    uint32_t& readTotalMultiplier_;
    uint32_t& readTotalConstant_;
    uint32_t PollCounter = 0;
    uint32_t LastByteTime = 0;
    uint32_t LineStartTime = 0;
    std::array<uint8_t, MaxLine> RxBuffer{};
    // Bytes read from the device and not yet taken into a line: ahead_[aheadAt_, aheadEnd_).
    std::vector<uint8_t> ahead_ = std::vector<uint8_t>(ReadAhead);
    size_t aheadAt_ = 0;
    size_t aheadEnd_ = 0;
    std::atomic<bool> discardRequested_{false};
    std::atomic<bool> modemPollRequested_{false};
    // The last pass read bytes (running thread only).
    bool readLastPass_ = false;
    port::WakeEvent wake_;
    // last: joined before the members above go
    PassLoop loop_{[this] { WaitingPass(); }, [this] { Wake(); }};
};

} // namespace engine
