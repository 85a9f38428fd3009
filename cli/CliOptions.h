#pragma once
// Command-line options of ombrixa-cli. Main thread.

#include "platform/LineSettings.h"

#include <optional>
#include <string>

namespace cli {

struct CliOptions {
    // --port, --baud, --parity, --data-bits, --stop-bits and the three read time-outs; the write
    // time-outs keep their defaults.
    platform::LineSettings line;
    bool asciiReceive = false;
    bool asciiSend = false;
    bool help = false;
    bool list = false; // --list: print the serial ports and exit
};

// The options, or nullopt with a one-line reason in error.
std::optional<CliOptions> ParseOptions(int argc, const char* const* argv, std::string& error);

extern const char* const UsageText;

} // namespace cli
