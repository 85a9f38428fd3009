/*
 * Gathers one direction's chunks until a size or time rule ends the line, which Emit then hands
 * out. Add applies the time rules only when a chunk comes, so during silence the caller has to use
 * UntilDue and CloseDue, and CloseAll for a last partial line.
 */
#include "engine/ChunkGrouper.h"

#include "engine/LineClosing.h"
#include "engine/ReceiveThread.h"

#include <algorithm>

namespace engine {

ChunkGrouper::ChunkGrouper(Direction way, bool hex, const port::CommTimeouts& rules)
    : way_(way), hex_(hex), interval_(rules.ReadIntervalTimeout),
      multiplier_(rules.ReadTotalTimeoutMultiplier), constant_(rules.ReadTotalTimeoutConstant) {}

void ChunkGrouper::Add(std::span<const uint8_t> bytes, uint32_t tick, const base::TimeOfDay& time,
                       std::vector<TrafficLine>& lines) {
    // Must precede the new bytes: they would move lastChunk_ forward and hide the gap that ended
    // the old line.
    CloseDue(tick, lines);
    const size_t most = interval_ == ReceiveThread::NoGrouping ? ReceiveThread::NoGroupingRead
                                                               : ReceiveThread::MaxLine;
    while (!bytes.empty()) {
        if (gathered_.empty()) {
            lineStart_ = tick;
            lineTime_ = time;
        }
        // Never 0, as a full line is emitted at once. With 4090 bytes gathered and 10 arriving, 6
        // fill the line and 4 start the next.
        const size_t take = std::min(bytes.size(), most - gathered_.size());
        gathered_.append(reinterpret_cast<const char*>(bytes.data()), take);
        bytes = bytes.subspan(take);
        lastChunk_ = tick;
        if (gathered_.size() == most) {
            Emit(lines);
        }
    }
    if (interval_ == ReceiveThread::NoGrouping) {
        Emit(lines); // every read is its own line
    }
}

uint32_t ChunkGrouper::UntilDue(uint32_t now) const {
    if (gathered_.empty()) {
        return NothingDue;
    }
    return UntilLineCloses(now, lineStart_, lastChunk_, uint32_t(gathered_.size()), interval_,
                           multiplier_, constant_);
}

void ChunkGrouper::CloseDue(uint32_t now, std::vector<TrafficLine>& lines) {
    if (UntilDue(now) == 0) {
        Emit(lines);
    }
}

void ChunkGrouper::CloseAll(std::vector<TrafficLine>& lines) {
    Emit(lines);
}

void ChunkGrouper::Emit(std::vector<TrafficLine>& lines) {
    if (gathered_.empty()) {
        return;
    }
    lines.push_back({way_, lineTime_, TrafficData::Of(std::move(gathered_), hex_)});
    // A moved-from string has unspecified content, and empty is what marks no line as gathering.
    gathered_.clear();
}

} // namespace engine
