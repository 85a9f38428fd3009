#pragma once
// TwoPortListener: the window's listener on two ports, for example two USB adapters on the two
// lines of a cable, one hearing each direction. Two sessions of their own open the ports with the
// same line settings and only read them; nothing is ever written to either. What the first port
// receives goes into the window's connection as received lines, what the second receives as sent
// lines, in the order of their time stamps (engine::MergedLines). Queued there with
// Connection::QueueLine, the lines reach the view pump as any traffic does: counted (RX the first
// port's bytes, TX the second's), drawn, filtered and auto-saved. The window's own session stays
// closed meanwhile, so nothing the window sends reaches a device.
//
// The lines taken while the window's connection is paused (Monitoring 0) are dropped; each line
// is shown in the mode the connection has when the line is taken: the first port's as received
// data (HexReceive), the second's as sent data (HexSend).
//
// Threads: GUI thread: every member, and the ticks of its timer. The sessions call the news
// handler on their worker threads; the window posts it to the GUI thread, which calls TakeNews.

#include "base/Clock.h"
#include "base/Timer.h"
#include "engine/Connection.h"
#include "engine/MergedLines.h"
#include "engine/Session.h"
#include "port/LineSettings.h"
#include "port/SerialDevice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace traffic {

class TwoPortListener {
public:
    // sink is the connection the view pump takes from; it must outlive the listener.
    TwoPortListener(port::DeviceFactory devices, base::Clock& clock, engine::ReceiveTiming timing,
                    base::ITimerFactory& timers, engine::Connection& sink, uint32_t settleMs = 0);
    ~TwoPortListener();
    TwoPortListener(const TwoPortListener&) = delete;
    TwoPortListener& operator=(const TwoPortListener&) = delete;

    // Who is told that a session has news (Connection::OnNews, on a worker thread); set before
    // Open.
    void SetNewsHandler(const std::function<void()>& handler);
    // Opens the first port with `line`, then the second port, named secondName, with the same
    // settings. engine::ConnectionError of either opening passes through (OpeningName then
    // names that port) and false comes when a port is not open after the settling; either way
    // both ports are closed again.
    bool Open(const port::LineSettings& line, const std::string& secondName);
    // The port whose opening was tried last.
    const std::string& OpeningName() const { return openingName_; }
    // Closes both ports; the lines of their last bursts and every line held go into the
    // connection, in stamp order. A failure of a closing is raised once both are closed.
    void Close();
    bool IsOpen() const { return first_.IsOpen() && second_.IsOpen(); }

    // Takes the sessions' new lines, holds them, and queues into the connection those whose
    // hold is over; the timer ticks again when the next held line is due.
    void TakeNews();

    // The session whose device went away, if any (the first port's first).
    const engine::Session* LostSession() const;
    const engine::Session& First() const { return first_; }
    const engine::Session& Second() const { return second_; }

private:
    // Takes one session's lines into the merge, each shown in `hex` mode as `way`.
    void TakeFrom(engine::Session& session, engine::Direction way, bool hex, uint32_t due,
                  bool kept);
    // Queues the released lines into the connection; those it cannot take now wait for a tick.
    void QueueReleased();
    void ArmTimer();

    base::Clock& clock_;
    engine::ReceiveTiming timing_;
    engine::Connection& sink_;
    engine::Session first_;
    engine::Session second_;
    engine::MergedLines merged_;
    std::vector<engine::TrafficLine> taken_;
    // Released, not yet queued (the connection's queue was held by another thread too long).
    std::deque<engine::TrafficLine> waiting_;
    std::unique_ptr<base::ITimer> timer_;
    std::string openingName_;
};

} // namespace traffic
