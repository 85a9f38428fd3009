#pragma once
// The monitor's pass-through (--pass-through LINK; POSIX systems): a program opens LINK as if it
// were the device, and every byte either side sends reaches the other unchanged at once
// (port/posix/PtyBridge.h). What the device sent is printed as received lines, what the program
// sent as sent lines, each direction grouped by the read time-outs as received lines are
// (ChunkGrouper.h). The bridge's threads only copy each chunk and wake the main thread, which
// groups and prints: forwarding never waits for either. Standard input is not read.
//
// The session has the device open with its receive and send threads not started, so the bridge
// is the device's one reader and writer. Main thread.

#include "cli/CliOptions.h"
#include "cli/OutputWriter.h"
#include "cli/TerminationSignals.h"
#include "engine/Session.h"
#include "port/WakeEvent.h"

namespace cli {

enum class PassThroughEnd {
    Signal,
    DeviceGone,
    OutputClosed,
    Refused, // the link or the pseudo-terminal could not be made (the reason is on stderr)
};

// Runs the pass-through on the session's open device until a signal comes, the device goes
// away or standard output is closed; the link is gone when it returns. Messages go to standard
// error.
PassThroughEnd ServePassThrough(engine::Session& session, OutputWriter& output,
                                const TerminationSignals& signals, port::WakeEvent& news,
                                const CliOptions& options);

} // namespace cli
