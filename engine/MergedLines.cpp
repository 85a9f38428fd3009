#include "engine/MergedLines.h"

#include <iterator>
#include <utility>

namespace engine {
namespace {

constexpr int DayMs = 24 * 3600 * 1000;

int MsOfDay(const base::TimeOfDay& time) {
    return ((time.Hour * 60 + time.Minute) * 60 + time.Second) * 1000 + time.Millisecond;
}

// Whether a is stamped after b; the held lines lie within seconds of each other, so a stamp
// just after midnight is later than one just before.
bool StampedAfter(const base::TimeOfDay& a, const base::TimeOfDay& b) {
    const int difference = (MsOfDay(a) - MsOfDay(b) + DayMs) % DayMs;
    return difference != 0 && difference < DayMs / 2;
}

} // namespace

uint32_t ListenHold(uint32_t readInterval) {
    // An interval beyond a second (or "every read its own line") is not waited for in full.
    const uint32_t interval = readInterval > 1000 ? (readInterval == ~0u ? 0 : 1000) : readInterval;
    return interval + 50;
}

void MergedLines::Hold(std::vector<TrafficLine>& lines, Direction way, uint32_t due) {
    for (TrafficLine& line : lines) {
        line.Way = way;
        auto place = held_.end();
        while (place != held_.begin() && StampedAfter(std::prev(place)->Line.Time, line.Time)) {
            --place;
        }
        held_.insert(place, {std::move(line), due});
    }
    lines.clear();
}

std::optional<uint32_t> MergedLines::NextDue() const {
    if (held_.empty()) {
        return std::nullopt;
    }
    return held_.front().Due;
}

void MergedLines::Release(uint32_t now) {
    releasedUpTo_ = now;
    released_ = true;
}

void MergedLines::ReleaseAll() {
    releasedUpTo_.reset();
    released_ = true;
}

bool MergedLines::TakeLines(std::vector<TrafficLine>& dest) {
    const std::size_t before = dest.size();
    // The ticks wrap: a line is due once `now` is not before its due tick.
    while (released_ && !held_.empty() &&
           (!releasedUpTo_ || int32_t(*releasedUpTo_ - held_.front().Due) >= 0)) {
        dest.push_back(std::move(held_.front().Line));
        held_.pop_front();
    }
    return dest.size() > before;
}

} // namespace engine
