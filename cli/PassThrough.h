#pragma once
// The monitor's pass-through (--pass-through LINK; POSIX systems): a program opens LINK as if it
// were the device, and every byte either side sends reaches the other unchanged at once. The
// engine's pass-through (engine/posix/PassThrough.h) queues what the device sent as received
// lines and what the program sent as sent lines, each direction grouped by the read time-outs;
// this prints them and tells standard error of the bridge's notices. Standard input is not read.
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
// away or standard output is closed; the link is gone and every line is handed to the output
// when it returns. Messages go to standard error.
PassThroughEnd ServePassThrough(engine::Session& session, OutputWriter& output,
                                const TerminationSignals& signals, port::WakeEvent& news,
                                const CliOptions& options);

} // namespace cli
