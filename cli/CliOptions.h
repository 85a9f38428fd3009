#pragma once
// Command-line options of ombrixa-cli. Main thread.

#include "platform/TComPort.h"

#include <optional>
#include <string>

namespace cli {

struct CliOptions {
    std::string port;
    platform::TBaudRate baudRate = platform::TBaudRate::br9600;
    uint32_t customBaudRate = 9600;
    std::string baudText = "9600";
    platform::TParity parity = platform::TParity::None;
    uint8_t dataBits = 8;
    platform::TStopBits stopBits = platform::TStopBits::One;
    bool asciiReceive = false;
    bool asciiSend = false;
    uint32_t readInterval = 20;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    bool help = false;
};

// The options, or nullopt with a one-line reason in error.
std::optional<CliOptions> ParseOptions(int argc, const char* const* argv, std::string& error);

// The port description shown once the port is open: "[path,9600,None,8,1]".
std::string PortDescription(const CliOptions& options);

extern const char* const UsageText;

} // namespace cli
