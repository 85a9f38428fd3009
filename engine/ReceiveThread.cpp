#include "engine/ReceiveThread.h"

#include "engine/LineClosing.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

uint32_t Load(uint32_t& value) {
    return std::atomic_ref<uint32_t>(value).load();
}

} // namespace

ReceiveThread::ReceiveThread(Connection& comm, base::Clock& clock, uint32_t& readInterval,
                             uint32_t& readTotalMultiplier, uint32_t& readTotalConstant)
    : Comm(comm), clock_(clock), readInterval_(readInterval),
      readTotalMultiplier_(readTotalMultiplier), readTotalConstant_(readTotalConstant),
      LastByteTime(clock.TickCount()) {}

void ReceiveThread::PollModem() {
    if (modemPollRequested_.exchange(false)) {
        PollCounter = ModemPollPasses;
    }
    if (++PollCounter <= ModemPollPasses) {
        return;
    }
    PollCounter = 0;
    try {
        uint32_t status = 0;
        const port::ModemReport report = Comm.Port.ModemStatus(status);
        if (report == port::ModemReport::Failed) {
            return; // the lines read last stay, known or not
        }
        const bool known = report == port::ModemReport::Lines;
        const uint8_t cts = known && (status & port::MS_CTS_ON) ? 1 : 0;
        const uint8_t dsr = known && (status & port::MS_DSR_ON) ? 1 : 0;
        const uint8_t rlsd = known && (status & port::MS_RLSD_ON) ? 1 : 0;
        // A line that changed is news: the window shows the lines.
        const bool changed = (Comm.CtsOn.exchange(cts) != cts) | (Comm.DsrOn.exchange(dsr) != dsr) |
                             (Comm.RlsdOn.exchange(rlsd) != rlsd) |
                             (Comm.ModemKnown.exchange(known) != known);
        if (changed) {
            Comm.NotifyFrontEnd();
        }
    } catch (...) {
    }
}

void ReceiveThread::Pass() {
    PollModem();
    clock_.Sleep(1);
    Gather();
}

uint32_t ReceiveThread::NextWait() {
    if (Ahead() != 0) {
        return 0; // input has come already: it waits in the read-ahead
    }
    // The modem poll is due on the pass that takes PollCounter past ModemPollPasses.
    uint32_t wait = ModemPollPasses + 1 - std::min(PollCounter, ModemPollPasses);
    uint32_t pending = Pending.load();
    uint32_t interval = Load(readInterval_);
    if (pending == 0 || interval == NoGrouping) {
        return wait; // no line is being gathered: only input can start one
    }
    // A rule fires on the first pass at which more than its time has passed.
    return std::min(wait, UntilLineCloses(clock_.TickCount(), LineStartTime, LastByteTime, pending,
                                          interval, Load(readTotalMultiplier_),
                                          Load(readTotalConstant_)));
}

void ReceiveThread::WaitingPass() {
    PollModem();
    if (Comm.DeviceLost.load()) {
        // A vanished device polls ready for ever: only closing the port ends this.
        wake_.Wait(port::WakeEvent::Forever);
        return;
    }
    // Bytes came on the last pass: more are likely waiting already, and a read that finds none
    // costs no more than asking the device first. The next pass without bytes waits again.
    // Bytes in the read-ahead are input that has come: no wait for the device either.
    if (readLastPass_ || Ahead() != 0) {
        readLastPass_ = false;
        Gather();
        return;
    }
    const uint32_t wait = NextWait();
    const uint32_t start = clock_.TickCount();
    if (Comm.Port.WaitForInput(wake_, wait) == port::WaitEnd::TimedOut) {
        // The whole wait has passed. The system clock shows it already; a clock that is not
        // the system's (a test's, moved by its sleeps) is told here.
        const uint32_t passed = clock_.TickCount() - start;
        if (passed < wait) {
            clock_.Sleep(wait - passed);
        }
    }
    // The milliseconds waited stand for the passes that found nothing; they count towards the
    // modem poll as those passes did (this pass's own millisecond is counted by PollModem).
    uint32_t waited = clock_.TickCount() - start;
    if (waited > 1) {
        PollCounter +=
            std::min(waited - 1, ModemPollPasses - std::min(PollCounter, ModemPollPasses));
    }
    Gather();
}

void ReceiveThread::Gather() {
    try {
        // Only this thread touches the line being gathered: a resync asks, and the line is
        // dropped here, never between a read into RxBuffer and the count that follows it.
        if (discardRequested_.exchange(false)) {
            Pending.store(0);
            aheadAt_ = aheadEnd_ = 0; // read before the purge, as the line was
        }
        if (Pending.load() == 0) {
            LastByteTime = LineStartTime = clock_.TickCount();
        }
        if (Comm.Port.Lost()) {
            // The device went away: show what was gathered, then stay idle until closed.
            Emit();
            if (!Comm.DeviceLost.exchange(true)) {
                Comm.NotifyFrontEnd();
            }
            return;
        }
        uint32_t interval = Load(readInterval_);
        if (interval == NoGrouping) {
            // A line gathered under the previous interval is finished before anything newer.
            if (Pending.load() != 0) {
                Emit();
            }
            uint32_t waiting = 0;
            if (Ahead() == 0 && (!Comm.Port.BytesWaiting(waiting) || waiting == 0)) {
                return;
            }
            Pending.store(static_cast<uint32_t>(Fetch(RxBuffer.data(), NoGroupingRead)));
            Emit();
            return;
        }
        const bool lineClosed =
            UntilLineCloses(clock_.TickCount(), LineStartTime, LastByteTime, Pending.load(),
                            interval, Load(readTotalMultiplier_), Load(readTotalConstant_)) == 0;
        if (!lineClosed) {
            // One read for all waiting bytes gives the same lines as one read per byte. The read
            // takes what waits, so it answers "how many wait" too, one system call fewer per
            // pass than asking first.
            uint32_t at = Pending.load();
            size_t got = Fetch(RxBuffer.data() + at, MaxLine - at);
            if (got == 0) {
                return;
            }
            LastByteTime = clock_.TickCount();
            readLastPass_ = true;
            Pending.fetch_add(static_cast<uint32_t>(got));
            if (Pending.load() < MaxLine) {
                return;
            }
        }
        Emit();
    } catch (...) {
        // A failed read or query ends the pass; what was gathered stays for the next one.
    }
}

size_t ReceiveThread::Fetch(uint8_t* to, size_t room) {
    if (Ahead() == 0) {
        aheadAt_ = 0;
        aheadEnd_ = Comm.Port.Read(ahead_.data(), ahead_.size());
    }
    const size_t count = std::min(room, Ahead());
    std::memcpy(to, ahead_.data() + aheadAt_, count);
    aheadAt_ += count;
    return count;
}

void ReceiveThread::DiscardPendingLine() {
    discardRequested_.store(true);
}

void ReceiveThread::ReadModemLinesSoon() {
    modemPollRequested_.store(true);
    Wake();
}

void ReceiveThread::Emit() {
    uint32_t count = Pending.exchange(0);
    if (count == 0 || Comm.Monitoring.load() == 0) {
        return;
    }
    // A line the queue cannot take within its wait is dropped, neither shown nor counted.
    Comm.QueueLine(
        {Direction::Received, clock_.LocalTimeOfDay(),
         TrafficData::Of(std::string(reinterpret_cast<const char*>(RxBuffer.data()), count),
                         Comm.HexReceive.load() != 0)});
}

} // namespace engine
