#pragma once
// Groups the chunks of one direction of a pass-through into traffic lines by the rules the
// receive thread groups received bytes by (ReceiveThread.h): a line ends once more than the read
// interval has passed since its last chunk, once more than (k + 1) x multiplier + constant ms
// have passed since it began (k: its bytes), or at 4096 bytes; with the read interval
// ReceiveThread::NoGrouping every chunk is cut into lines of up to 10 bytes. A line is stamped
// with the time of day of its first chunk.
//
// The grouper keeps no clock: it is told the tick of every chunk and of every look at the time.
// One thread per object. The pass-through (engine/posix/PassThrough.h) groups both directions
// with it.

#include "engine/LineClosing.h"
#include "engine/TrafficLine.h"
#include "port/SerialTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class ChunkGrouper {
public:
    static constexpr uint32_t NothingDue = NoLineClosing;

    // hex: the lines are shown as hex pairs, otherwise as characters.
    ChunkGrouper(Direction way, bool hex, const port::CommTimeouts& rules);

    // How the lines closed from now on are shown.
    void SetHex(bool hex) { hex_ = hex; }

    // Adds the bytes of a chunk read at `tick`: a line the gap before it ended goes to `lines`
    // first, then every line the chunk fills.
    void Add(std::span<const uint8_t> bytes, uint32_t tick, const base::TimeOfDay& time,
             std::vector<TrafficLine>& lines);
    // Ends the line being gathered when a rule has fired by `now`.
    void CloseDue(uint32_t now, std::vector<TrafficLine>& lines);
    // Ends the line being gathered, whatever the time.
    void CloseAll(std::vector<TrafficLine>& lines);
    // Milliseconds from `now` until a rule can end the line being gathered; NothingDue when
    // none is.
    uint32_t UntilDue(uint32_t now) const;
    // Whether a line is being gathered, and the tick of its first chunk.
    bool Gathering() const { return !gathered_.empty(); }
    uint32_t LineStart() const { return lineStart_; }

private:
    void Emit(std::vector<TrafficLine>& lines);

    Direction way_;
    bool hex_;
    uint32_t interval_;
    uint32_t multiplier_;
    uint32_t constant_;
    std::string gathered_;
    uint32_t lineStart_ = 0;
    uint32_t lastChunk_ = 0;
    base::TimeOfDay lineTime_;
};

} // namespace engine
