#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace cli {
namespace {

std::optional<uint32_t> ParseUnsigned(std::string_view text) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The position of text in a list of items; with lowerCase the option is the item in lower case
// ("none" for "None").
template <size_t N>
std::optional<size_t> IndexOf(const std::array<std::string_view, N>& items, std::string_view text,
                              bool lowerCase = false) {
    for (size_t i = 0; i < N; ++i) {
        std::string item(items[i]);
        if (lowerCase) {
            std::transform(item.begin(), item.end(), item.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
        }
        if (item == text) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace

const char* const UsageText =
    R"(NAME
    ombrixa-cli - serial port monitor and terminal for scripts and headless machines

SYNOPSIS
    ombrixa-cli --port PATH [--baud N] [--parity none|odd|even|mark|space]
                [--data-bits 5-8] [--stop-bits 1|1.5|2] [--ascii-receive] [--ascii-send]
                [--read-interval MS] [--read-total-multiplier MS] [--read-total-constant MS]
    ombrixa-cli --list

DESCRIPTION
    Opens the serial port PATH and prints every traffic line on standard output, one per
    line, as soon as it is complete:

        R[hh:nn:ss.zzz]data    bytes received in one burst
        T[hh:nn:ss.zzz]data    a line sent from standard input

    Each line read from standard input is sent to the port: hex byte pairs such as
    "01 02 0d0a" by default, or characters with the escapes \r and \n with --ascii-send.
    At the end of the input the queued lines are sent, arriving data is printed for
    500 ms more, the port is closed and the program exits.

    PATH is a device such as /dev/ttyUSB0, a pseudo-terminal such as /dev/pts/5, or
    LOOPBACK, a built-in loopback plug that returns every byte sent.

OPTIONS
    --port PATH                  the serial device (required)
    --baud N                     bits per second (default 9600); any rate, 50 or more
    --parity P                   none, odd, even, mark or space (default none)
    --data-bits N                5, 6, 7 or 8 (default 8)
    --stop-bits N                1, 1.5 or 2 (default 1)
    --ascii-receive              print received bytes as characters, not hex pairs
    --ascii-send                 send input lines as characters, not hex pairs
    --read-interval MS           a burst ends after MS quiet milliseconds (default 20;
                                 0: only the other limits; -1 or 4294967295: every read
                                 of up to 10 bytes is its own line)
    --read-total-multiplier MS   with the constant: a burst of k bytes ends
    --read-total-constant MS     (k + 1) x multiplier + constant ms after it began
                                 (defaults 0; both 0: no such limit)
    --list                       list the serial ports of this machine, one a line: the
                                 path, then the device's name, maker, USB vendor:product
                                 and serial number where known; stable names in
                                 /dev/serial/by-id say which device they lead to
    --help                       show this text

    A burst also ends at 4096 bytes.

EXIT STATUS
    0   end of input or SIGINT/SIGTERM; with --list, the ports were listed
    1   the port could not be opened, went away, or an input line was not valid hex;
        with --list, the system's list of ports could not be read
    2   bad arguments

EXAMPLES
    socat -d -d pty,raw,echo=0 pty,raw,echo=0      # two linked ports, e.g. /dev/pts/5 and 6
    ombrixa-cli --port /dev/pts/5
    printf '\x01\x02\x03' > /dev/pts/6             # prints R[12:00:00.000]01 02 03
)";

std::optional<CliOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
    CliOptions options;
    platform::LineSettings& line = options.line;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view value;
        bool takesValue =
            arg != "--ascii-receive" && arg != "--ascii-send" && arg != "--help" && arg != "--list";
        if (size_t eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            takesValue = true;
        } else if (takesValue) {
            if (i + 1 >= argc) {
                error = "missing value for " + std::string(arg);
                return std::nullopt;
            }
            value = argv[++i];
        }
        auto bad = [&] {
            error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return std::nullopt;
        };
        if (arg == "--help") {
            options.help = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--ascii-receive") {
            options.asciiReceive = true;
        } else if (arg == "--ascii-send") {
            options.asciiSend = true;
        } else if (arg == "--port") {
            if (value.empty()) {
                return bad();
            }
            line.DeviceName = value;
            havePort = true;
        } else if (arg == "--baud") {
            auto rate = ParseUnsigned(value);
            if (!rate || *rate == 0) {
                return bad();
            }
            if (auto entry = platform::FindBaudRate(value)) {
                line.BaudRate = *entry;
            } else {
                line.BaudRate = platform::TBaudRate::Custom;
                line.CustomBaudRate = platform::UsableCustomBaudRate(*rate);
            }
        } else if (arg == "--parity") {
            auto index = IndexOf(platform::ParityItems, value, true);
            if (!index) {
                return bad();
            }
            line.Parity = static_cast<platform::TParity>(*index);
        } else if (arg == "--data-bits") {
            auto bits = ParseUnsigned(value);
            if (!bits || *bits < 5 || *bits > 8) {
                return bad();
            }
            line.DataBits = static_cast<uint8_t>(*bits);
        } else if (arg == "--stop-bits") {
            auto index = IndexOf(platform::StopBitsItems, value);
            if (!index) {
                return bad();
            }
            line.StopBits = static_cast<platform::TStopBits>(*index);
        } else if (arg == "--read-interval" || arg == "--read-total-multiplier" ||
                   arg == "--read-total-constant") {
            auto ms = value == "-1" && arg == "--read-interval" ? std::optional<uint32_t>(~0u)
                                                                : ParseUnsigned(value);
            if (!ms) {
                return bad();
            }
            platform::CommTimeouts& timeouts = line.Timeouts;
            (arg == "--read-interval"           ? timeouts.ReadIntervalTimeout
             : arg == "--read-total-multiplier" ? timeouts.ReadTotalTimeoutMultiplier
                                                : timeouts.ReadTotalTimeoutConstant) = *ms;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    if (!havePort && !options.help && !options.list) {
        error = "--port is required";
        return std::nullopt;
    }
    return options;
}

} // namespace cli
