/*
 * Listens on two ports and gives their lines to one connection as a single stream, the first
 * port's marked as received, the second's as sent. BeginOpen starts both openings, and FinishOpen
 * is called again for as long as it answers Waiting. After that TakeNews, which the timer also
 * runs, moves lines from the sessions into merged_, where they are held until due, then through
 * waiting_ into the sink. These steps share taken_ as a scratch buffer and empty it before filling
 * it.
 */
#include "traffic/TwoPortListener.h"

#include "record/SettingsRecord.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace traffic {
namespace {

// How soon a line the connection could not take is offered again.
constexpr uint32_t RetryMs = 10;

} // namespace

TwoPortListener::TwoPortListener(port::DeviceFactory devices, base::Clock& clock,
                                 engine::ReceiveTiming timing, base::ITimerFactory& timers,
                                 engine::Connection& sink, uint32_t settleMs)
    : clock_(clock), timing_(timing), sink_(sink), first_(devices, clock, timing, settleMs),
      second_(devices, clock, timing, settleMs), timer_(timers.CreateTimer()) {
    timer_->SetOnTick([this] { TakeNews(); });
}

// The sessions stop their threads and close their ports as they go.
TwoPortListener::~TwoPortListener() = default;

void TwoPortListener::SetNewsHandler(const std::function<void()>& handler) {
    first_.SetNewsHandler(handler);
    second_.SetNewsHandler(handler);
}

void TwoPortListener::BeginOpen(const port::LineSettings& line, const std::string& secondName,
                                const std::function<void()>& made) {
    port::LineSettings secondLine = line;
    secondLine.DeviceName = secondName;
    // The first port's name stands until FinishOpen comes to another port.
    openingName_ = line.DeviceName;
    first_.BeginOpen(line, made);
    second_.BeginOpen(secondLine, made);
}

bool TwoPortListener::OpenMade(std::chrono::milliseconds within) const {
    using std::chrono::steady_clock;
    // One deadline serves both ports: if the first takes 300 of 500 ms, the second gets the
    // remaining 200. Once it has passed, a port is still asked, with a wait of zero.
    const steady_clock::time_point until = steady_clock::now() + within;
    for (const engine::Session* session : {&first_, &second_}) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - steady_clock::now());
        if (session->Opening() &&
            !session->OpenMade(std::max(left, std::chrono::milliseconds::zero()))) {
            return false;
        }
    }
    // With no opening under way the loop has nothing to wait for, and this keeps that from
    // counting as made.
    return Opening();
}

// Ports are finished in order, and one that is no longer opening is skipped, so a call after
// Waiting goes on where the last one stopped. If either port fails, both are given up.
TwoPortListener::OpenStep TwoPortListener::FinishOpen() {
    try {
        for (engine::Session* session : {&first_, &second_}) {
            if (!session->Opening()) {
                continue;
            }
            if (!session->OpenMade()) {
                return OpenStep::Waiting;
            }
            // Set before the attempt, so that after a failure it names the port that failed.
            openingName_ = session->DeviceName();
            if (!session->FinishOpen()) {
                Abandon();
                return OpenStep::Failed;
            }
        }
    } catch (const engine::ConnectionError&) {
        Abandon();
        throw;
    }
    // The loop also ends when it skipped a port that was not opening, so being open is checked on
    // its own.
    if (!IsOpen()) {
        Abandon();
        return OpenStep::Failed;
    }
    // Nothing was taken while the second port opened; the first port's lines of that time are
    // not the listening's.
    Drop(first_);
    return OpenStep::Open;
}

void TwoPortListener::CancelOpen() {
    Abandon();
}

// Exceptions are caught for each session, so trouble with the first does not keep the second from
// being closed. Lines left in either are dropped, or they would turn up in a later listening.
void TwoPortListener::Abandon() {
    for (engine::Session* session : {&first_, &second_}) {
        try {
            if (session->Opening()) {
                session->CancelOpen();
            } else {
                session->CloseNow();
            }
        } catch (const std::exception&) {
            // The opening's failure, or the giving up, is what the user is told of.
        }
        Drop(*session);
    }
}

void TwoPortListener::Close() {
    // The first failure is kept and thrown only after both ports were told to close and the held
    // lines were handed on.
    std::exception_ptr failure;
    for (engine::Session* session : {&first_, &second_}) {
        try {
            session->CloseNow();
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    // The last bursts closed with the ports; they go out in order with the lines held.
    HandOver();
    // HandOver arms the timer again if the sink refused a line; such lines stay in waiting_.
    timer_->SetEnabled(false);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void TwoPortListener::TakeNews() {
    if (Opening()) {
        return;
    }
    const uint32_t now = clock_.TickCount();
    // Lines of both ports taken in this pass get the same due tick.
    const uint32_t due = now + engine::ListenHold(LoadShared(timing_.ReadInterval));
    const bool kept = sink_.Monitoring.load() != 0;
    TakeFrom(first_, engine::Direction::Received, sink_.HexReceive.load() != 0, due, kept);
    TakeFrom(second_, engine::Direction::Sent, sink_.HexSend.load() != 0, due, kept);
    merged_.Release(now);
    QueueReleased();
    ArmTimer();
}

// Takes what the sessions still have before releasing, so the last lines are merged with the held
// ones and none waits for its due tick.
void TwoPortListener::HandOver() {
    TakeNews();
    merged_.ReleaseAll();
    QueueReleased();
    ArmTimer();
}

void TwoPortListener::TakeFrom(engine::Session& session, engine::Direction way, bool hex,
                               uint32_t due, bool kept) {
    taken_.clear();
    session.TakeLines(taken_);
    // The lines were taken out of the session even so; left there, they would appear once
    // monitoring is switched on.
    if (!kept) {
        taken_.clear();
        return;
    }
    for (engine::TrafficLine& line : taken_) {
        line.Data.Hex = hex;
    }
    merged_.Hold(taken_, way, due);
}

void TwoPortListener::Drop(engine::Session& session) {
    taken_.clear();
    session.TakeLines(taken_);
    taken_.clear();
}

void TwoPortListener::QueueReleased() {
    taken_.clear();
    merged_.TakeLines(taken_);
    // New lines go behind those the sink refused earlier, and sending stops at the first refusal,
    // so the order holds.
    std::move(taken_.begin(), taken_.end(), std::back_inserter(waiting_));
    taken_.clear();
    while (!waiting_.empty() && sink_.QueueLine(waiting_.front())) {
        waiting_.pop_front();
    }
}

void TwoPortListener::ArmTimer() {
    const std::optional<uint32_t> due = merged_.NextDue();
    if (waiting_.empty() && !due) {
        timer_->SetEnabled(false);
        return;
    }
    // A refused line sets the pace, whatever is still held in merged_.
    uint32_t wait = RetryMs;
    if (waiting_.empty()) {
        // The signed difference survives a wrap of the tick counter: due 5 at tick 4294967291
        // gives 10. A due tick already past comes out negative and becomes 1 ms.
        wait = uint32_t(std::max<int32_t>(1, int32_t(*due - clock_.TickCount())));
    }
    timer_->SetInterval(wait);
    timer_->SetEnabled(true);
}

// If both devices are lost, the first port is the one reported; null means neither is.
const engine::Session* TwoPortListener::LostSession() const {
    if (first_.DeviceLost()) {
        return &first_;
    }
    if (second_.DeviceLost()) {
        return &second_;
    }
    return nullptr;
}

} // namespace traffic
