/*
 * Takes the chunks and notices that the bridge's threads forward and has one line thread turn them
 * into traffic lines and news for the front end. Data goes from Hand through chunks_ to
 * TakeHandover, which feeds a grouper per direction and passes the closed lines to Queue. Notices
 * share that handover, then wait in notices_ until TakeNotices. handoverMutex_ guards the first
 * step and noticesMutex_ the second. The bridge has to end before the line thread is told to stop.
 */
#include "engine/posix/PassThrough.h"

#include <algorithm>
#include <array>
#include <utility>

namespace engine::posix {

static_assert(NoLineClosing == port::WakeEvent::Forever,
              "a wait for no line is a wait without end");

using port::posix::BridgeEvent;
using port::posix::BridgeNotice;
using port::posix::ForwardDirection;

namespace {

// Runs in the constructor's initializer list, so a closed port throws before a bridge or thread
// exists.
std::shared_ptr<port::SerialDevice> OpenDeviceOf(Connection& comm) {
    std::shared_ptr<port::SerialDevice> device = comm.Port.Device();
    if (!device) {
        throw port::SerialError("The port is not open.");
    }
    return device;
}

} // namespace

PassThrough::PassThrough(Connection& comm, const std::string& linkPath,
                         const port::CommTimeouts& rules, base::Clock& clock)
    : comm_(comm), clock_(clock), device_(OpenDeviceOf(comm)),
      fromDevice_(Direction::Received, comm.HexReceive.load() != 0, rules),
      fromProgram_(Direction::Sent, comm.HexSend.load() != 0, rules) {
    // If this throws, lineThread_ has not started yet; destroying a joinable std::thread would end
    // the program. Chunks handed over before that thread runs simply wait in chunks_.
    bridge_ = std::make_unique<port::posix::PtyBridge>(
        *device_, linkPath,
        port::posix::PtyBridge::Handlers{
            [this](const port::posix::ForwardedChunk& chunk) { Hand(chunk); },
            [this](const BridgeNotice& notice) { Hand(notice); }},
        clock_);
    lineThread_ = std::thread([this] { GroupLines(); });
}

PassThrough::~PassThrough() {
    // The bridge's threads end first, so what they forwarded last is queued too.
    bridge_.reset();
    // Set before the signal: a thread woken first could still read false and go back to a wait
    // without end.
    stopping_.store(true);
    wake_.Signal();
    lineThread_.join();
}

std::vector<BridgeNotice> PassThrough::TakeNotices() {
    std::lock_guard lock(noticesMutex_);
    return std::exchange(notices_, {});
}

void PassThrough::Hand(const port::posix::ForwardedChunk& chunk) {
    {
        std::lock_guard lock(handoverMutex_);
        // The bytes are copied, so the queued chunk does not depend on the bridge's buffer.
        chunks_.push_back(
            {chunk.Direction, {chunk.Bytes.begin(), chunk.Bytes.end()}, chunk.Tick, chunk.Time});
    }
    wake_.Signal();
}

void PassThrough::Hand(const BridgeNotice& notice) {
    {
        std::lock_guard lock(handoverMutex_);
        handedNotices_.push_back(notice);
    }
    wake_.Signal();
}

void PassThrough::GroupLines() {
    bool gone = false;
    while (!stopping_.load()) {
        const uint32_t now = clock_.TickCount();
        // The nearer deadline wins: with 30 ms left for one direction and 12 for the other, the
        // wait is 12.
        const uint32_t due = std::min(fromDevice_.UntilDue(now), fromProgram_.UntilDue(now));
        // Nothing due waits without end (NoLineClosing is Forever): every chunk, notice and
        // the stop wake it.
        wake_.Wait(due);
        // TakeHandover stands first so that it runs on every wake, even once gone is set; gone
        // keeps the loss from being announced twice.
        if (TakeHandover(false) && !gone) {
            gone = true;
            comm_.DeviceLost.store(true);
            comm_.NotifyFrontEnd();
        }
    }
    // Takes what was handed over since the last pass and closes lines whose time-outs have not run
    // out.
    TakeHandover(true);
}

// Lines still open are ordered by the signed difference of their start ticks, which holds when the
// 32-bit counter wraps: a program line begun at 0xFFFFFFFA and a device line at 4 give -10, so the
// program's goes first.
bool PassThrough::TakeHandover(bool all) {
    // The line thread's own buffers, swapped with the bridge's: their room is kept from one
    // wake to the next.
    std::vector<Chunk>& chunks = takenChunks_;
    std::vector<BridgeNotice>& notices = takenNotices_;
    std::vector<TrafficLine>& lines = closedLines_;
    chunks.clear();
    notices.clear();
    lines.clear();
    {
        std::lock_guard lock(handoverMutex_);
        // Only the swap happens under the lock, so the bridge's threads are not held up by
        // grouping.
        chunks.swap(chunks_);
        notices.swap(handedNotices_);
    }
    fromDevice_.SetHex(comm_.HexReceive.load() != 0);
    fromProgram_.SetHex(comm_.HexSend.load() != 0);
    for (const Chunk& chunk : chunks) {
        ChunkGrouper& grouper =
            chunk.Direction == ForwardDirection::FromDevice ? fromDevice_ : fromProgram_;
        grouper.Add(chunk.Bytes, chunk.Tick, chunk.Time, lines);
    }
    const bool gone = std::any_of(notices.begin(), notices.end(), [](const BridgeNotice& n) {
        return n.Event == BridgeEvent::DeviceGone;
    });
    // Lines closed together go in the order they began. Of two that began in the same
    // millisecond the program's goes first: what the device sent then is likelier its answer.
    const bool programFirst = fromProgram_.Gathering() &&
                              (!fromDevice_.Gathering() ||
                               int32_t(fromProgram_.LineStart() - fromDevice_.LineStart()) <= 0);
    const uint32_t now = clock_.TickCount();
    for (ChunkGrouper* grouper : programFirst ? std::array{&fromProgram_, &fromDevice_}
                                              : std::array{&fromDevice_, &fromProgram_}) {
        if (all || gone) {
            grouper->CloseAll(lines);
        } else {
            grouper->CloseDue(now, lines);
        }
    }
    // Queued before the notices are published and before GroupLines sets DeviceLost, so the last
    // lines are already there when the front end hears of the loss.
    Queue(lines);
    if (!notices.empty()) {
        {
            std::lock_guard lock(noticesMutex_);
            // Appended, since the front end may not have taken the earlier ones.
            notices_.insert(notices_.end(), notices.begin(), notices.end());
        }
        comm_.NotifyFrontEnd();
    }
    return gone;
}

void PassThrough::Queue(std::vector<TrafficLine>& lines) {
    if (comm_.Monitoring.load() == 0) {
        return;
    }
    for (TrafficLine& line : lines) {
        comm_.QueueLine(std::move(line));
    }
}

std::string NoticeText(const BridgeNotice& notice, const std::string& link) {
    const auto baud = [&notice] { return std::to_string(notice.Settings.BaudRate); };
    switch (notice.Event) {
    case BridgeEvent::ProgramOpened:
        return "A program opened " + link + ".";
    case BridgeEvent::ProgramClosed:
        return "The program closed " + link + "; waiting for the next one.";
    case BridgeEvent::SettingsApplied:
        return "The program's line settings were applied to the device (" + baud() + " baud).";
    case BridgeEvent::SettingsRefused:
        return "The device did not take the program's line settings (" + baud() + " baud).";
    case BridgeEvent::WriteIncomplete:
        return "The device did not take " + std::to_string(notice.BytesNotWritten) +
               " bytes the program wrote.";
    case BridgeEvent::Purged:
        return "";
    case BridgeEvent::DeviceGone:
        return "The device has gone away; " + link + " is removed and the program hung up.";
    }
    return "";
}

std::string NotCarriedList(const port::posix::CarriedSettings& carried) {
    std::string list;
    const auto add = [&list](bool isCarried, const char* name) {
        if (!isCarried) {
            // The separator goes before every name but the first: parity and stop bits alone give
            // "parity, stop bits".
            list += list.empty() ? name : std::string(", ") + name;
        }
    };
    add(carried.BaudRate, "baud rate");
    add(carried.DataBits, "data bits");
    add(carried.Parity, "parity");
    add(carried.StopBits, "stop bits");
    add(carried.FlowControl, "flow control");
    add(carried.ModemLines, "modem lines (DTR, RTS, CTS, DSR, RI, DCD) and breaks");
    return list;
}

} // namespace engine::posix
