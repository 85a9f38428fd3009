#pragma once
// MergedLines: the traffic lines of two ports that listen to the two directions of one cable,
// put in the order of their time stamps. Each port's receive thread stamps a line as its burst
// closes and queues it at once, but a front end takes the two queues one after the other, so a
// line of one port stamped a little earlier than a line of the other may be taken a little
// later. Each line taken is therefore held for a while (ListenHold) and the held lines go out in
// stamp order: the first one once its hold is over, all of them at the end of a run.
//
// A plain value without threads or locks: one thread (the front end's) per object. Time is the
// caller's millisecond tick (base::Clock::TickCount), passed in, so it wraps as the tick does.

#include "engine/TrafficLine.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace engine {

// How long a line waits for an earlier one of the other port, for these grouping time-outs: the
// read interval (none when every read is its own line; a second at most) and a margin for the
// receive threads' passes.
uint32_t ListenHold(uint32_t readInterval);

class MergedLines {
public:
    // Takes the lines (lines is left empty), each labelled as `way`, and holds each until the
    // tick `due`. A line goes behind every held line not stamped after it.
    void Hold(std::vector<TrafficLine>& lines, Direction way, uint32_t due);
    // The tick at which the first held line is due; none when no line is held.
    std::optional<uint32_t> NextDue() const;
    bool Empty() const { return held_.empty(); }
    // Which lines TakeLines hands out: those from the front that are due at the tick `now`, or
    // every line held.
    void Release(uint32_t now);
    void ReleaseAll();
    // Moves the released lines to the end of dest, in stamp order; true when it moved any.
    bool TakeLines(std::vector<TrafficLine>& dest);

private:
    struct HeldLine {
        TrafficLine Line;
        uint32_t Due;
    };
    std::deque<HeldLine> held_;
    std::optional<uint32_t> releasedUpTo_; // none: ReleaseAll
    bool released_ = false;
};

} // namespace engine
