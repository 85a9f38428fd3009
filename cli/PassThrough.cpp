/*
 * Sets up the engine's pass-through on the session's open device, then loops on the main thread
 * while the bridge's own threads forward the bytes. Each wake first looks for a signal, then moves
 * the session's queued lines to the output and prints the notices, and only then checks whether
 * the output or the device ended it. The bridge is destroyed before the last lines are collected.
 */
#include "cli/PassThrough.h"

#include "cli/StandardInput.h"
#include "cli/TrafficOutput.h"
#include "engine/posix/PassThrough.h"

#include <cstdio>
#include <optional>
#include <string>

namespace cli {

PassThroughEnd ServePassThrough(engine::Session& session, OutputWriter& output,
                                const TerminationSignals& signals, port::WakeEvent& news,
                                const CliOptions& options) {
    // Optional so that it can be made inside the try, used after it, and destroyed by hand before
    // the function returns.
    std::optional<engine::posix::PassThrough> bridge;
    try {
        bridge.emplace(session.Link(), options.passThrough, options.line.Timeouts);
    } catch (const port::SerialError& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return PassThroughEnd::Refused;
    }
    std::fprintf(stderr, "Pass-through open: %s (%s)\n", bridge->LinkPath().c_str(),
                 bridge->SlavePath().c_str());
    if (const std::string missing = engine::posix::NotCarriedList(bridge->Carried());
        !missing.empty()) {
        std::fprintf(stderr, "Not passed on from the program to the device: %s.\n",
                     missing.c_str());
    }

    TrafficOutput traffic(output);
    // The device's going away is told by the monitor, in its own words.
    const auto report = [&] {
        for (const port::posix::BridgeNotice& notice : bridge->TakeNotices()) {
            const std::string text = engine::posix::NoticeText(notice, options.passThrough);
            if (notice.Event != port::posix::BridgeEvent::DeviceGone && !text.empty()) {
                std::fprintf(stderr, "%s\n", text.c_str());
            }
        }
    };
    StandardInput waiter(signals);
    PassThroughEnd end;
    for (;;) {
        // With no lines waiting for the output this sleeps without limit; otherwise at most 10 ms,
        // since a refused write raises no news here.
        waiter.WaitForNews(output.WaitWhileWriting(-1), news);
        if (signals.Arrived() != 0) {
            end = PassThroughEnd::Signal;
            break;
        }
        traffic.MoveFrom(session);
        report();
        if (output.Failed()) {
            end = PassThroughEnd::OutputClosed;
            break;
        }
        if (session.DeviceLost()) {
            end = PassThroughEnd::DeviceGone;
            break;
        }
    }
    // Its threads end first, so what they forwarded last is printed too.
    bridge.reset();
    // Needed after every way out: a signal leaves the loop before that wake's lines were moved.
    traffic.MoveFrom(session);
    return end;
}

} // namespace cli
