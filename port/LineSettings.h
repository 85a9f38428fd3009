#pragma once
// The line settings of a serial port and the one table of their choices: the 16 baud-rate list
// entries with their rates, the parities, data bits and stop bits, each in list order. The port
// component, the main toolbar's lists, the command-line options and the index fields of the
// settings record all go by these lists. Value types and constants: any thread.

#include "port/SerialTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace port {

// A baud-rate list entry; Custom stands for the custom rate.
enum class BaudRateChoice : uint8_t {
    Custom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};

struct BaudRateEntry {
    std::string_view Text;
    uint32_t Value; // 0 for "Custom": the custom rate applies
};

// Index = BaudRateChoice value.
inline constexpr std::array<BaudRateEntry, 16> BaudRateTable = {{
    {"Custom", 0},
    {"110", 110},
    {"300", 300},
    {"600", 600},
    {"1200", 1200},
    {"2400", 2400},
    {"4800", 4800},
    {"9600", 9600},
    {"14400", 14400},
    {"19200", 19200},
    {"38400", 38400},
    {"56000", 56000},
    {"57600", 57600},
    {"115200", 115200},
    {"128000", 128000},
    {"256000", 256000},
}};

// The texts of the lists, in list order. Index = BaudRateChoice, ParityMode, data bits - 5,
// StopBitCount.
inline constexpr std::array<std::string_view, 16> BaudRateItems = [] {
    std::array<std::string_view, 16> texts{};
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i] = BaudRateTable[i].Text;
    return texts;
}();
inline constexpr std::array<std::string_view, 5> ParityItems = {"None", "Odd", "Even", "Mark",
                                                                "Space"};
inline constexpr std::array<std::string_view, 4> DataBitsItems = {"5", "6", "7", "8"};
inline constexpr std::array<std::string_view, 3> StopBitsItems = {"1", "1.5", "2"};
inline constexpr uint8_t FewestDataBits = 5;

// The list entry with this text; nullopt for a text the list does not have.
std::optional<BaudRateChoice> FindBaudRate(std::string_view text);

// A custom rate below 50 baud (compared unsigned) opens the port at 50.
inline constexpr uint32_t LowestCustomBaudRate = 50;
constexpr uint32_t UsableCustomBaudRate(uint32_t rate) {
    return rate < LowestCustomBaudRate ? LowestCustomBaudRate : rate;
}

// Everything an opening gives the port: the device, its line settings and the five time-outs.
// The defaults are those of a port component just made.
struct LineSettings {
    std::string DeviceName = "Com1";
    BaudRateChoice BaudRate = BaudRateChoice::br9600;
    uint32_t CustomBaudRate = 9600;
    ParityMode Parity = ParityMode::None;
    uint8_t DataBits = 8;
    StopBitCount StopBits = StopBitCount::One;
    CommTimeouts Timeouts;

    // The rate in baud: the list entry's, or the custom rate for "Custom".
    uint32_t BaudRateValue() const;
    // "[device,rate,parity,data bits,stop bits]", for example "[/dev/ttyUSB0,9600,None,8,1]",
    // with the rate in decimal (the custom rate for "Custom").
    std::string Description() const;
};

} // namespace port
