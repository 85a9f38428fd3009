/*
 * Runs one loop that sleeps until a signal, news or the next held line's due time, then moves both
 * sessions' lines through the merger to the output. The signal is checked before the lines are
 * taken, the output and devices after. Each way out of the loop leads to the same ending: both
 * ports close, then one last pass releases everything held.
 */
#include "cli/Listener.h"

#include "cli/StandardInput.h"
#include "cli/TrafficOutput.h"
#include "engine/MergedLines.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cli {

ListenEnd ServeListener(engine::Session& first, engine::Session& second, OutputWriter& output,
                        const TerminationSignals& signals, port::WakeEvent& news, uint32_t hold,
                        bool& closeFailed) {
    StandardInput waiter(signals);
    TrafficOutput traffic(output);
    base::Clock& clock = base::SystemClock();
    engine::MergedLines merged;
    std::vector<engine::TrafficLine> taken;
    const auto takeAndPrint = [&](bool all) {
        // One tick count serves both sessions, so lines taken in the same pass fall due together.
        const uint32_t now = clock.TickCount();
        first.TakeLines(taken);
        merged.Hold(taken, engine::Direction::Received, now + hold);
        second.TakeLines(taken);
        merged.Hold(taken, engine::Direction::Sent, now + hold);
        if (all) {
            merged.ReleaseAll();
        } else {
            merged.Release(now);
        }
        traffic.MoveFrom(merged);
    };
    ListenEnd end;
    for (;;) {
        int wait = -1;
        if (const auto due = merged.NextDue()) {
            // The signed difference survives the tick count's wrap: due 5 at tick 4294967290 gives
            // 11 ms. A due time already past goes negative and is clamped to 0.
            const int32_t left = int32_t(*due - clock.TickCount());
            wait = std::clamp<int32_t>(left, 0, 1000);
        }
        wait = output.WaitWhileWriting(wait);
        waiter.WaitForNews(wait, news);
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
            // When both devices are gone, the first is the one told.
            end = first.DeviceLost() ? ListenEnd::FirstGone : ListenEnd::SecondGone;
            break;
        }
    }
    // The last bursts close with the ports; they go out in order with the lines held.
    for (engine::Session* session : {&first, &second}) {
        // Caught for each session, so a failed closing of the first still lets the second close.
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
