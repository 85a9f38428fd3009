#pragma once
// The monitor's two-port listener (--listen PORT2): two sessions, both only read. What the first
// port receives is printed as received lines, what the second receives as sent lines (it hears
// the other direction of the same cable), merged in the order of their time stamps. Neither
// port is written to; standard input is not read.
//
// The main thread takes both sessions' lines on one wake and puts them in stamp order through
// engine::MergedLines (engine/MergedLines.h says why each is held a while). Main thread.

#include "cli/OutputWriter.h"
#include "cli/TerminationSignals.h"
#include "engine/Session.h"
#include "port/WakeEvent.h"

#include <cstdint>

namespace cli {

enum class ListenEnd { Signal, FirstGone, SecondGone, OutputClosed };

// Prints both sessions' traffic until a signal comes, either device goes away or standard output
// is closed, then closes both ports and prints the lines still held. `hold` is how long a line
// waits for an earlier one of the other port, in milliseconds (engine::ListenHold). closeFailed is
// set when a closing failed (its reason is on standard error).
ListenEnd ServeListener(engine::Session& first, engine::Session& second, OutputWriter& output,
                        const TerminationSignals& signals, port::WakeEvent& news, uint32_t hold,
                        bool& closeFailed);

} // namespace cli
