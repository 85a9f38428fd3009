#pragma once
// The monitor's two-port listener (--listen PORT2): two sessions, both only read. What the first
// port receives is printed as received lines, what the second receives as sent lines (it hears
// the other direction of the same cable), merged in the order of their time stamps. Neither
// port is written to; standard input is not read.
//
// A line is stamped as its burst closes and queued at once; the main thread takes both queues
// on one wake, so a line of the other port stamped earlier can come at most a few passes of
// its receive thread later. Each line is held for the read interval plus 50 ms after it is
// taken, and the held lines go out in stamp order: the first is printed once its hold is over.
// Main thread.

#include "cli/OutputWriter.h"
#include "cli/TerminationSignals.h"
#include "engine/Session.h"
#include "port/WakeEvent.h"

#include <chrono>

namespace cli {

enum class ListenEnd { Signal, FirstGone, SecondGone, OutputClosed };

// Prints both sessions' traffic until a signal comes, either device goes away or standard output
// is closed, then closes both ports and prints the lines still held. `hold` is how long a line
// waits for an earlier one of the other port. closeFailed is set when a closing failed (its
// reason is on standard error).
ListenEnd ServeListener(engine::Session& first, engine::Session& second, OutputWriter& output,
                        const TerminationSignals& signals, port::WakeEvent& news,
                        std::chrono::milliseconds hold, bool& closeFailed);

// The hold for these read time-outs: the read interval (none when every read is its own line)
// and a margin for the receive threads' passes.
std::chrono::milliseconds ListenHold(uint32_t readInterval);

} // namespace cli
