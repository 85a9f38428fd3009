#pragma once
// Command-line options of ombrixa-cli. Main thread.
//
// The words decide what the program does (Action): monitor a port, or list the ports (--list),
// or answer --help or --version, and exit. Another such answer is one more Action, one more
// entry in the option table of CliOptions.cpp and one more case in main.

#include "port/LineSettings.h"

#include <optional>
#include <string>

namespace cli {

enum class Action { Monitor, List, Help, Version };

struct CliOptions {
    Action action = Action::Monitor;
    // --port, --baud, --parity, --data-bits, --stop-bits and the three read time-outs; the write
    // time-outs keep their defaults.
    port::LineSettings line;
    bool asciiReceive = false;
    bool asciiSend = false;
    // --reconnect: a device that goes away is waited for and reopened, not the end.
    bool reconnect = false;
    // --pass-through LINK: the path a program opens to reach the device through the monitor
    // (cli/PassThrough.h); empty for the usual monitor.
    std::string passThrough;
    // --listen PORT2: a second port only read, whose traffic is printed as sent lines
    // (cli/Listener.h); empty for the usual monitor.
    std::string listen;
};

// The options, or nullopt with a one-line reason in error. --help and --version end the reading
// where they stand, as GNU programs do.
std::optional<CliOptions> ParseOptions(int argc, const char* const* argv, std::string& error);

// The --help text and the --version line.
extern const char* const UsageText;
std::string VersionText();

} // namespace cli
