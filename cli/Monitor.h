#pragma once
// The monitor: opens the port, prints every traffic line on standard output and sends every
// line of standard input, until the input ends (then the queue is sent and arriving data is
// printed for AfterInput more), the device goes away, the output is closed by its reader, or
// SIGINT, SIGTERM or SIGHUP comes. A signal closes the port and ends the monitor within a
// second whatever standard output and the device do. With a pass-through link (CliOptions) it
// stands between a program and the device instead and reads no input (cli/PassThrough.h); with
// a second port to listen on it only reads both ports and reads no input (cli/Listener.h).
// Main thread.

#include "cli/CliOptions.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace cli {

inline constexpr std::chrono::milliseconds AfterInput{500};

// The exit status: 0, or 1 when the port did not open or went away, an input line was not
// valid hex or was not taken whole by the device, or standard output did not take every line.
int RunMonitor(const CliOptions& options);

// What the monitor says at the end about traffic lines standard output did not take.
std::string UnwrittenLinesReport(uint64_t lines);

} // namespace cli
