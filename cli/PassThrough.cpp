#include "cli/PassThrough.h"

#include "cli/ChunkGrouper.h"
#include "cli/StandardInput.h"
#include "cli/TrafficOutput.h"
#include "port/posix/PtyBridge.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace cli {
namespace {

using port::posix::BridgeEvent;
using port::posix::BridgeNotice;
using port::posix::ForwardDirection;

struct Chunk {
    ForwardDirection Direction;
    std::string Bytes;
    uint32_t Tick;
    base::TimeOfDay Time;
};

// What the bridge's threads hand to the main thread: they copy and wake it, nothing more.
class Handover {
public:
    explicit Handover(port::WakeEvent& news) : news_(news) {}

    void Add(const port::posix::ForwardedChunk& chunk) {
        {
            std::lock_guard lock(mutex_);
            chunks_.push_back(
                {chunk.Direction,
                 std::string(reinterpret_cast<const char*>(chunk.Bytes.data()), chunk.Bytes.size()),
                 chunk.Tick, chunk.Time});
        }
        news_.Signal();
    }
    void Add(const BridgeNotice& notice) {
        {
            std::lock_guard lock(mutex_);
            notices_.push_back(notice);
        }
        news_.Signal();
    }
    // Moves what came since the last take to the (emptied) vectors, oldest first.
    void Take(std::vector<Chunk>& chunks, std::vector<BridgeNotice>& notices) {
        chunks.clear();
        notices.clear();
        std::lock_guard lock(mutex_);
        chunks.swap(chunks_);
        notices.swap(notices_);
    }

private:
    port::WakeEvent& news_;
    std::mutex mutex_;
    std::vector<Chunk> chunks_;
    std::vector<BridgeNotice> notices_;
};

// The lines closed so far, as the line source TrafficOutput takes them from.
struct ClosedLines {
    std::vector<engine::TrafficLine> Lines;
    bool TakeLines(std::vector<engine::TrafficLine>& dest) {
        std::move(Lines.begin(), Lines.end(), std::back_inserter(dest));
        Lines.clear();
        return !dest.empty();
    }
};

// The settings the program cannot pass on to the device, as a list for the opening message.
std::string NotCarried(const port::posix::CarriedSettings& carried) {
    std::string list;
    const auto add = [&list](bool isCarried, const char* name) {
        if (!isCarried) {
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

// Tells standard error of what the bridge reports; true for the device's going away.
bool Report(const BridgeNotice& notice, const std::string& link) {
    switch (notice.Event) {
    case BridgeEvent::ProgramOpened:
        std::fprintf(stderr, "A program opened %s.\n", link.c_str());
        break;
    case BridgeEvent::ProgramClosed:
        std::fprintf(stderr, "The program closed %s; waiting for the next one.\n", link.c_str());
        break;
    case BridgeEvent::SettingsApplied:
        std::fprintf(stderr, "The program's line settings were applied to the device (%u baud).\n",
                     unsigned(notice.Settings.BaudRate));
        break;
    case BridgeEvent::SettingsRefused:
        std::fprintf(stderr, "The device did not take the program's line settings (%u baud).\n",
                     unsigned(notice.Settings.BaudRate));
        break;
    case BridgeEvent::WriteIncomplete:
        std::fprintf(stderr, "The device did not take %zu bytes the program wrote.\n",
                     notice.BytesNotWritten);
        break;
    case BridgeEvent::Purged:
        break;
    case BridgeEvent::DeviceGone:
        return true;
    }
    return false;
}

} // namespace

PassThroughEnd ServePassThrough(engine::Session& session, OutputWriter& output,
                                const TerminationSignals& signals, port::WakeEvent& news,
                                const CliOptions& options) {
    const std::shared_ptr<port::SerialDevice> device = session.Port().Device();
    if (!device) {
        return PassThroughEnd::DeviceGone;
    }
    base::Clock& clock = base::SystemClock();
    Handover handover(news);
    std::optional<port::posix::PtyBridge> bridge;
    try {
        bridge.emplace(*device, options.passThrough,
                       port::posix::PtyBridge::Handlers{
                           [&handover](const port::posix::ForwardedChunk& c) { handover.Add(c); },
                           [&handover](const BridgeNotice& n) { handover.Add(n); }},
                       clock);
    } catch (const port::SerialError& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return PassThroughEnd::Refused;
    }
    std::fprintf(stderr, "Pass-through open: %s (%s)\n", bridge->LinkPath().c_str(),
                 bridge->SlavePath().c_str());
    if (const std::string missing = NotCarried(bridge->Carried()); !missing.empty()) {
        std::fprintf(stderr, "Not passed on from the program to the device: %s.\n",
                     missing.c_str());
    }

    const port::CommTimeouts& rules = options.line.Timeouts;
    ChunkGrouper fromDevice(engine::Direction::Received, !options.asciiReceive, rules);
    ChunkGrouper fromProgram(engine::Direction::Sent, !options.asciiSend, rules);
    TrafficOutput traffic(output);
    ClosedLines closed;
    std::vector<Chunk> chunks;
    std::vector<BridgeNotice> notices;
    // Groups what came, prints the lines closed (all of them with `all`); true when the device
    // went away.
    const auto takeAndPrint = [&](bool all) {
        handover.Take(chunks, notices);
        for (const Chunk& chunk : chunks) {
            ChunkGrouper& grouper =
                chunk.Direction == ForwardDirection::FromDevice ? fromDevice : fromProgram;
            grouper.Add({reinterpret_cast<const uint8_t*>(chunk.Bytes.data()), chunk.Bytes.size()},
                        chunk.Tick, chunk.Time, closed.Lines);
        }
        const uint32_t now = clock.TickCount();
        for (ChunkGrouper* grouper : {&fromDevice, &fromProgram}) {
            if (all) {
                grouper->CloseAll(closed.Lines);
            } else {
                grouper->CloseDue(now, closed.Lines);
            }
        }
        traffic.MoveFrom(closed);
        bool gone = false;
        for (const BridgeNotice& notice : notices) {
            gone |= Report(notice, options.passThrough);
        }
        return gone;
    };

    StandardInput waiter(signals); // asked for no input: a wait for a signal, news or a line due
    InputLines noInput;
    PassThroughEnd end;
    for (;;) {
        const uint32_t now = clock.TickCount();
        const uint32_t due = std::min(fromDevice.UntilDue(now), fromProgram.UntilDue(now));
        int wait = due == ChunkGrouper::NothingDue ? -1 : int(std::min(due, 1000u));
        wait = output.WaitWhileWriting(wait);
        waiter.Wait(false, wait, news, noInput);
        if (signals.Arrived() != 0) {
            end = PassThroughEnd::Signal;
            break;
        }
        const bool gone = takeAndPrint(false);
        if (output.Failed()) {
            end = PassThroughEnd::OutputClosed;
            break;
        }
        if (gone) {
            end = PassThroughEnd::DeviceGone;
            break;
        }
    }
    // The bridge's threads end first, so what they forwarded last is printed too.
    bridge.reset();
    takeAndPrint(true);
    return end;
}

} // namespace cli
