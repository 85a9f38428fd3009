#pragma once
// SendThread: the send thread. Each pass sleeps 1 ms and, while monitoring, takes one text from
// the connection's send queue (its bytes, made when it was queued), writes the bytes and queues
// the echo line of what the device took (a sent TrafficLine), counted in TxCount. A write the
// device does not take whole (its write time-out ended it, or it failed) adds 1 to SendErrorCount
// and is told to the front end (Connection::NoteUnsent); a good write resets SendErrorCount.
//
// The running thread does not sleep 1 ms: it waits on the send queue until a text is there, so
// texts go out as fast as the device takes them and an idle queue costs nothing. While
// monitoring is paused with texts waiting, it looks every PausedLook for the resume.
//
// Threads:
//  - Start, Stop, construction, destruction: main thread. Start lets the passes run; Stop
//    returns once the thread is parked between two passes (never inside a write or holding a
//    lock), or, given a time limit, reports whether it is parked yet; the destructor joins it.
//  - Pass: the worker thread; tests call it directly instead of starting the thread. It is the
//    pass with its 1 ms sleep on the clock; the running thread's passes wait on the queue.

#include "base/Clock.h"
#include "engine/Connection.h"
#include "engine/PassLoop.h"

#include <chrono>

namespace engine {

class SendThread {
public:
    SendThread(Connection& comm, base::Clock& clock);

    void Start() { loop_.Start(); }
    void Stop() { loop_.Stop(); }
    // Stop that waits at most `within`; false while a write is still under way.
    bool Stop(std::chrono::milliseconds within) { return loop_.Stop(within); }
    bool Running() const { return loop_.Running(); }

    void Pass();

    static constexpr std::chrono::milliseconds PausedLook{50};

private:
    // What follows the sleep: one text taken, written and echoed.
    void SendOne();
    // The running thread's pass: the sleep is a wait for a text.
    void WaitingPass();

    Connection& Comm;
    base::Clock& clock_;
    // last: joined before the members above go
    PassLoop loop_{[this] { WaitingPass(); }, [this] { Comm.Queue().Wake(); }};
};

} // namespace engine
