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
// handler on their worker threads, and the callback of BeginOpen on their openings' workers; the
// window posts both to the GUI thread, which calls TakeNews and FinishOpen.

#include "base/Clock.h"
#include "base/Timer.h"
#include "engine/Connection.h"
#include "engine/MergedLines.h"
#include "engine/Session.h"
#include "port/LineSettings.h"
#include "port/SerialDevice.h"

#include <chrono>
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
    // BeginOpen.
    void SetNewsHandler(const std::function<void()>& handler);
    // Opening in two steps, so the caller goes on serving its events while a slow device (a
    // network port's connect) is made: BeginOpen starts making the first port's device with
    // `line` and the second's, named secondName, with the same settings, both at once on
    // workers of their sessions; `made` is called on a worker each time one's outcome is there
    // (OpenAttempt.h says what it may do). FinishOpen then takes on this thread the outcomes
    // that are there.
    void BeginOpen(const port::LineSettings& line, const std::string& secondName,
                   const std::function<void()>& made);
    // True from BeginOpen until the opening is finished, failed or given up.
    bool Opening() const { return first_.Opening() || second_.Opening(); }
    // True once every outcome the opening still needs is there; waits for them at most `within`
    // in all.
    bool OpenMade(std::chrono::milliseconds within = {}) const;
    enum class OpenStep { Waiting, Open, Failed };
    // Finishes the ports whose outcome is there, the first port first, as Session::FinishOpen
    // does: Waiting while an outcome is still missing, Open once both ports run, and Failed when
    // a port is not open after the settling. engine::ConnectionError of either opening passes
    // through (OpeningName then names that port). On a failure both ports are closed again.
    // What the first port receives while the second opens is not listened traffic: it is
    // dropped with the failure, and the first lines taken are those after the opening.
    OpenStep FinishOpen();
    // Gives up the opening under way: both ports are closed and nothing they read is kept.
    void CancelOpen();
    // The port whose opening was tried last.
    const std::string& OpeningName() const { return openingName_; }
    // Closes both ports; the lines of their last bursts and every line held go into the
    // connection, in stamp order. A failure of a closing is raised once both are closed.
    void Close();
    bool IsOpen() const { return first_.IsOpen() && second_.IsOpen(); }

    // Takes the sessions' new lines, holds them, and queues into the connection those whose
    // hold is over; the timer ticks again when the next held line is due. Nothing while the
    // ports open.
    void TakeNews();
    // As TakeNews, but every line held goes into the connection now, due or not, in stamp
    // order: for a caller that must have all of them at once (auto save as the program ends).
    // The ports go on listening.
    void HandOver();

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
    // Closes both ports after a failed or given-up opening and drops what they read; a failure
    // of a closing is not raised.
    void Abandon();
    // Takes a session's lines and keeps none.
    void Drop(engine::Session& session);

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
