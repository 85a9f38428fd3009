/*
 * Turns the command line into a CliOptions value, or into one line saying why it was refused, and
 * holds the help and version texts. ParseOptions pulls options one at a time from a
 * base::OptionScanner driven by its Rules table, and a chain of name comparisons converts each
 * value and writes it into the result. Numbers go through ParseUnsigned and worded choices through
 * IndexOf, both of which answer with an empty optional for a value that does not fit. Rules that
 * concern several options together are checked only after the loop, so the order of the options on
 * the command line does not matter to them.
 */
#include "cli/CliOptions.h"

#include "base/OptionScanner.h"
#include "packaging/Version.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>

namespace cli {
namespace {

// Takes the whole text as a decimal number of 32 bits or gives nothing. std::from_chars skips no
// leading space and accepts no sign for an unsigned type, so " 5", "+5" and "-1" are all refused.
std::optional<uint32_t> ParseUnsigned(std::string_view text) {
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The comparison with the end of the text refuses trailing characters: for "96x" from_chars
    // succeeds with 96 but stops at the x. A number too large, such as 4294967296, comes back with
    // an error code instead of wrapping round.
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
        // A copy, because the characters behind a string_view in the table cannot be changed. Only
        // the item is lowered, never the text the user typed, so with lowerCase "none" matches
        // "None" but "NONE" does not.
        std::string item(items[i]);
        if (lowerCase) {
            // The lambda takes unsigned char because std::tolower is undefined for negative values
            // other than EOF, which a plain char can hold.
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

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this file. Being a raw string, the text shows backslashes
// such as \r as written, and it must not contain a closing parenthesis directly followed by a
// double quote, which would end it. The defaults it quotes are not set here but come from
// CliOptions and port::LineSettings, so a change there has to be repeated in the text.
const char* const UsageText =
    R"(Usage: ombrixa-cli --port PATH [OPTION]...
  or:  ombrixa-cli --list
Serial port monitor and terminal for scripts and headless machines (Kestrova Ombrixa).

Opens the serial port PATH and prints every traffic line on standard output, one per line,
as soon as it is complete:

    R[hh:nn:ss.zzz]data    bytes received in one burst
    T[hh:nn:ss.zzz]data    a line sent from standard input

Each line read from standard input is sent to the port: hex byte pairs such as "01 02 0d0a"
by default, or characters with the escapes \r and \n with --ascii-send. Input is read only as
fast as the port takes it, so no line is dropped. At the end of the input the queued lines are
sent, arriving data is printed for 500 ms more, the port is closed and the program exits.
SIGINT, SIGTERM and SIGHUP close the port and end the program at once, also while the
port is still opening or waiting for its device.

PATH is a device such as /dev/ttyUSB0, a pseudo-terminal such as /dev/pts/5, LOOPBACK, a
built-in loopback plug that returns every byte sent, or a serial port on the network:
tcp://HOST:PORT is a raw TCP connection (the line settings have no effect there),
rfc2217://HOST:PORT a port server speaking RFC 2217 (Telnet COM-PORT-OPTION, such as ser2net),
which gets the line settings and reports the modem lines; an IPv6 HOST goes in brackets.

Options:
  --port PATH                  the serial device or network port (required, once)
  --baud N                     bits per second, 50 or more (default 9600)
  --parity P                   none, odd, even, mark or space (default none)
  --data-bits N                5, 6, 7 or 8 (default 8)
  --stop-bits N                1, 1.5 or 2 (default 1)
  --ascii-receive              print received bytes as characters, not hex pairs
  --ascii-send                 send input lines as characters, not hex pairs
  --reconnect                  when the device goes away (unplugged, its far end closed),
                               wait for it and open it again with the same settings once it
                               is back (the same path, or a USB adapter's /dev/serial/by-id
                               name at a new node); standard input waits meanwhile
  --pass-through LINK          pass the port through to another program: make a
                               pseudo-terminal, link LINK (a path not in use, such as
                               /tmp/ttyV0) to it, and forward every byte the program
                               writes there to the port and every byte the port sends to
                               the program, unchanged and at once; what the port sent is
                               printed as R lines, what the program sent as T lines
                               (characters with --ascii-receive and --ascii-send), each
                               grouped by the read time-outs (see below); standard input
                               is not read; with --reconnect, LINK goes while the
                               port is away and comes back with it (Linux only)
  --listen PORT2               listen on two ports, for example two adapters on the two
                               lines of a cable: PATH and PORT2 are opened with the same
                               line settings and only read, never written to; what PATH
                               receives is printed as R lines, what PORT2 receives as T
                               lines (characters with --ascii-receive and --ascii-send),
                               each grouped by the read time-outs and all in the order of
                               their time stamps (a line waits the read interval plus
                               50 ms for an earlier one of the other port); standard
                               input is ignored; not with --reconnect or --pass-through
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
  -h, --help                   show this text and exit
  --version                    show the version and exit

With --pass-through the program may change the baud rate, stop bits and flow control on
its side and the port follows; a pseudo-terminal cannot carry data bits or parity (on
Linux), the modem lines (DTR, RTS, CTS, DSR, RI, DCD) or breaks, so those stay as the
options set them. When the program closes LINK the monitor waits for the next one; when the
port goes away the program's side hangs up, LINK is removed and the monitor ends, or, with
--reconnect, waits for the port and makes LINK again once it is back. SIGINT, SIGTERM and
SIGHUP remove LINK and end it.

A burst also ends at 4096 bytes. While standard output takes nothing, up to 16 MiB of lines
wait for it; lines beyond that are counted and reported on standard error at the end.

Exit status:
  0   end of input, or SIGINT, SIGTERM or SIGHUP; with --list, the ports were listed
  1   the port (either port of --listen) could not be opened or went away (without
      --reconnect), the link of --pass-through could not be made, an input line was
      not valid hex (it is reported and skipped), or standard output did not take
      every line; with --list, the system's list of ports could not be read
  2   bad arguments

Examples:
  socat -d -d pty,raw,echo=0 pty,raw,echo=0      # two linked ports, e.g. /dev/pts/5 and 6
  ombrixa-cli --port /dev/pts/5
  printf '\x01\x02\x03' > /dev/pts/6             # prints R[12:00:00.000]01 02 03
  ombrixa-cli --port /dev/ttyUSB0 --pass-through /tmp/ttyV0
  printf 'AT\r' > /tmp/ttyV0                     # prints T[12:00:00.000]41 54 0D
)";

std::string VersionText() {
    return std::string("ombrixa-cli (Kestrova Ombrixa) ") + ombrixa::Version + "\n";
}

// Each failure path fills error before it returns nullopt. Apart from --port, an option may be
// repeated and the later value replaces the earlier one.
std::optional<CliOptions> ParseOptions(int argc, const char* const* argv, std::string& error) {
    // Each entry holds the spelling, the name the branches below compare with, and true where a
    // value follows. Two spellings can share a name, as -h and --help do. A new entry needs its
    // own branch: a name that no branch matches ends up in the last else and is read as
    // milliseconds for the read total constant.
    static constexpr base::OptionRule Rules[] = {
        {"--port", "port", true},
        {"--baud", "baud", true},
        {"--parity", "parity", true},
        {"--data-bits", "data-bits", true},
        {"--stop-bits", "stop-bits", true},
        {"--ascii-receive", "ascii-receive"},
        {"--ascii-send", "ascii-send"},
        {"--reconnect", "reconnect"},
        {"--pass-through", "pass-through", true},
        {"--listen", "listen", true},
        {"--read-interval", "read-interval", true},
        {"--read-total-multiplier", "read-total-multiplier", true},
        {"--read-total-constant", "read-total-constant", true},
        {"--list", "list"},
        {"--help", "help"},
        {"-h", "help"},
        {"--version", "version"},
    };
    CliOptions options;
    // An alias into options, so that what the branches write to line is part of the returned
    // result.
    port::LineSettings& line = options.line;
    bool havePort = false;
    base::OptionScanner scanner(argc, argv, Rules);
    while (const auto option = scanner.Next()) {
        const std::string_view name = option->name;
        const std::string_view value = option->value;
        // Names the option as it was typed: "--data-bits 9" gives "bad value for --data-bits: 9".
        // The nullopt it returns converts to the function's own return type, so a branch can
        // refuse a value with a single return.
        auto bad = [&] {
            error = "bad value for " + std::string(option->spelling) + ": " + std::string(value);
            return std::nullopt;
        };
        // Returns at once, so neither a missing --port nor a later mistake keeps the help from
        // being shown. A bad value that stands earlier has already ended the parse with its error.
        if (name == "help" || name == "version") {
            options.action = name == "help" ? Action::Help : Action::Version;
            return options;
        } else if (name == "list") {
            // Unlike help, this reads on: options after --list are still checked, and a later
            // --help or --version replaces the action.
            options.action = Action::List;
        } else if (name == "ascii-receive") {
            options.asciiReceive = true;
        } else if (name == "ascii-send") {
            options.asciiSend = true;
        } else if (name == "reconnect") {
            options.reconnect = true;
        } else if (name == "pass-through") {
#ifdef _WIN32
            error = "--pass-through is not offered on this system";
            return std::nullopt;
#else
            // An empty passThrough means the option was not given, so an empty path has to be
            // refused here or it would silently start the usual monitor.
            if (value.empty()) {
                return bad();
            }
            options.passThrough = value;
#endif
        } else if (name == "listen") {
            // Refused for the same reason as an empty link: an empty listen stands for no second
            // port.
            if (value.empty()) {
                return bad();
            }
            options.listen = value;
        } else if (name == "port") {
            if (havePort) {
                error = "--port given twice";
                return std::nullopt;
            }
            if (value.empty()) {
                return bad();
            }
            line.DeviceName = value;
            havePort = true;
        } else if (name == "baud") {
            // Every rate below the lowest the port runs at is refused alike, 0 included.
            auto rate = ParseUnsigned(value);
            // The test for a missing number comes first, since the comparison reads through the
            // optional.
            if (!rate || *rate < port::LowestCustomBaudRate) {
                return bad();
            }
            // The lookup goes by the text, not by the number. A rate it does not find is stored as
            // Custom with the number beside it, and CustomBaudRate is written in that case only.
            if (auto entry = port::FindBaudRate(value)) {
                line.BaudRate = *entry;
            } else {
                line.BaudRate = port::BaudRateChoice::Custom;
                line.CustomBaudRate = *rate;
            }
        } else if (name == "parity") {
            auto index = IndexOf(port::ParityItems, value, true);
            if (!index) {
                return bad();
            }
            // The position in the table becomes the enum value, so ParityItems has to keep the
            // order of ParityMode. The same holds for StopBitsItems and StopBitCount below.
            line.Parity = static_cast<port::ParityMode>(*index);
        } else if (name == "data-bits") {
            auto bits = ParseUnsigned(value);
            if (!bits || *bits < 5 || *bits > 8) {
                return bad();
            }
            // The range check above makes the narrowing lossless; without it 264 would turn into
            // 8.
            line.DataBits = static_cast<uint8_t>(*bits);
        } else if (name == "stop-bits") {
            // Compared as text because 1.5 is not a number ParseUnsigned can take.
            auto index = IndexOf(port::StopBitsItems, value);
            if (!index) {
                return bad();
            }
            line.StopBits = static_cast<port::StopBitCount>(*index);
        } else {
            // What is left are the three read time-outs. ParseUnsigned refuses a minus sign, so
            // "-1" is handled apart and becomes 4294967295, the same as typing that number. The
            // two total time-outs do not get this and refuse "-1".
            auto ms = value == "-1" && name == "read-interval" ? std::optional<uint32_t>(~0u)
                                                               : ParseUnsigned(value);
            if (!ms) {
                return bad();
            }
            // The conditional below picks the field itself, not a copy, which works as an
            // assignment target because its alternatives have one type.
            port::CommTimeouts& timeouts = line.Timeouts;
            (name == "read-interval"           ? timeouts.ReadIntervalTimeout
             : name == "read-total-multiplier" ? timeouts.ReadTotalTimeoutMultiplier
                                               : timeouts.ReadTotalTimeoutConstant) = *ms;
        }
    }
    // The loop ends in the same way at the last argument and at one the scanner rejects; only
    // Error tells them apart. It is asked before the checks below so that a mistyped option is not
    // reported as a missing --port.
    if (!scanner.Error().empty()) {
        error = scanner.Error();
        return std::nullopt;
    }
    // Only monitoring needs a port; --list gets by without one. When --pass-through and --listen
    // are both given, the message speaks of --pass-through.
    if (!havePort && options.action == Action::Monitor) {
        error = !options.passThrough.empty() ? "--pass-through needs --port, the device"
                : !options.listen.empty()    ? "--listen needs --port, the first port"
                                             : "--port is required";
        return std::nullopt;
    }
    // Applies to --list as well, since the action is not looked at. With both conflicting options
    // present the message names --reconnect. --reconnect and --pass-through without --listen go
    // together and are let through.
    if (!options.listen.empty() && (options.reconnect || !options.passThrough.empty())) {
        error = std::string(options.reconnect ? "--reconnect" : "--pass-through") +
                " is not offered with --listen";
        return std::nullopt;
    }
    return options;
}

} // namespace cli
