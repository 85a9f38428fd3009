#include "cli/Listener.h"

#include "cli/InputLines.h"
#include "cli/StandardInput.h"
#include "cli/TrafficOutput.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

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

struct HeldLine {
    engine::TrafficLine Line;
    Clock::time_point Due; // printed from then on
};

// The held lines in stamp order, as the line source TrafficOutput takes them from.
class MergedLines {
public:
    // Takes the session's new lines, each printed as `way`, and holds them until now + hold.
    void Take(engine::Session& session, engine::Direction way, Clock::time_point due) {
        taken_.clear();
        session.TakeLines(taken_);
        for (engine::TrafficLine& line : taken_) {
            line.Way = way;
            auto place = held_.end();
            while (place != held_.begin() && StampedAfter(std::prev(place)->Line.Time, line.Time)) {
                --place;
            }
            held_.insert(place, {std::move(line), due});
        }
    }
    // The first line's due time, if any line is held.
    std::optional<Clock::time_point> NextDue() const {
        if (held_.empty()) {
            return std::nullopt;
        }
        return held_.front().Due;
    }
    // The lines from the front that are due at `now` (all of them with `all`) are what
    // TakeLines hands out.
    void Release(Clock::time_point now, bool all) { now_ = all ? Clock::time_point::max() : now; }
    bool TakeLines(std::vector<engine::TrafficLine>& dest) {
        while (!held_.empty() && held_.front().Due <= now_) {
            dest.push_back(std::move(held_.front().Line));
            held_.pop_front();
        }
        return !dest.empty();
    }

private:
    std::deque<HeldLine> held_;
    std::vector<engine::TrafficLine> taken_;
    Clock::time_point now_;
};

} // namespace

std::chrono::milliseconds ListenHold(uint32_t readInterval) {
    // An interval beyond a second (or "every read its own line") is not waited for in full.
    const uint32_t interval = readInterval > 1000 ? (readInterval == ~0u ? 0 : 1000) : readInterval;
    return std::chrono::milliseconds(interval) + 50ms;
}

ListenEnd ServeListener(engine::Session& first, engine::Session& second, OutputWriter& output,
                        const TerminationSignals& signals, port::WakeEvent& news,
                        std::chrono::milliseconds hold, bool& closeFailed) {
    StandardInput waiter(signals); // asked for no input: a wait for a signal or news
    InputLines noInput;
    TrafficOutput traffic(output);
    MergedLines merged;
    const auto takeAndPrint = [&](bool all) {
        const Clock::time_point now = Clock::now();
        merged.Take(first, engine::Direction::Received, now + hold);
        merged.Take(second, engine::Direction::Sent, now + hold);
        merged.Release(now, all);
        traffic.MoveFrom(merged);
    };
    ListenEnd end;
    for (;;) {
        int wait = -1;
        if (const auto due = merged.NextDue()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
            wait = int(std::clamp<int64_t>(left.count(), 0, 1000));
        }
        wait = output.WaitWhileWriting(wait);
        waiter.Wait(false, wait, news, noInput);
        if (signals.Arrived() != 0) {
            end = ListenEnd::Signal;
            break;
        }
        takeAndPrint(false);
        if (output.Failed()) {
            end = ListenEnd::OutputClosed;
            break;
        }
        if (first.DeviceLost() || second.DeviceLost()) {
            end = first.DeviceLost() ? ListenEnd::FirstGone : ListenEnd::SecondGone;
            break;
        }
    }
    // The last bursts close with the ports; they go out in order with the lines held.
    for (engine::Session* session : {&first, &second}) {
        try {
            session->CloseNow();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
            closeFailed = true;
        }
    }
    takeAndPrint(true);
    return end;
}

} // namespace cli
