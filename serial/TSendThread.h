#pragma once
// TSendThread: the send thread. Each pass sleeps 1 ms and, while monitoring, takes one text from
// the connection's send queue, converts it (hex pair text or character text with "\r" and "\n"),
// queues the "T[hh:nn:ss.zzz]text" echo line (unless the previous send failed) and writes the
// bytes. A failed conversion or write adds 1 to SendErrorCount; a good write resets it.
//
// Threads:
//  - Start, Stop, construction, destruction: main thread. Start lets the passes run; Stop
//    returns once the thread is parked between two passes (never inside a write or holding a
//    lock), or, given a time limit, reports whether it is parked yet; the destructor joins it.
//  - Pass: the worker thread; tests call it directly instead of starting the thread.

#include "platform/Clock.h"
#include "serial/PassLoop.h"
#include "serial/TKivScomm.h"

namespace serial {

class TSendThread {
public:
    TSendThread(TKivScomm& comm, platform::Clock& clock);

    void Start() { loop_.Start(); }
    void Stop() { loop_.Stop(); }
    // Stop that waits at most `within`; false while a write is still under way.
    bool Stop(std::chrono::milliseconds within) { return loop_.Stop(within); }
    bool Running() const { return loop_.Running(); }

    void Pass();

private:
    TKivScomm& Comm;
    platform::Clock& clock_;
    PassLoop loop_{[this] { Pass(); }}; // last: joined before the members above go
};

} // namespace serial
