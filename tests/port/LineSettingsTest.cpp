// The table of line settings and the line-settings value an opening is given.
#include "port/LineSettings.h"
#include "port/SerialPort.h"

#include <gtest/gtest.h>

#include <string>

using port::BaudRateChoice;

// The lookup takes only a table entry's exact text: a rate missing from the table, a leading zero,
// a trailing space and an empty text each give nullopt rather than a nearest match.
TEST(LineSettings, BaudRateTextsAreFoundOrNot) {
    const struct {
        const char* text;
        std::optional<BaudRateChoice> found;
    } cases[] = {
        {"Custom", BaudRateChoice::Custom},
        {"110", BaudRateChoice::br110},
        {"115200", BaudRateChoice::br115200},
        {"256000", BaudRateChoice::br256000},
        {"12345", std::nullopt},
        {"09600", std::nullopt},
        {"9600 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(port::FindBaudRate(c.text), c.found) << c.text;
    }
    // Every entry but "Custom" is its rate in decimal.
    for (std::size_t i = 1; i < port::BaudRateTable.size(); ++i) {
        // Starting at index 1 relies on "Custom" staying the first entry of the table; moved
        // elsewhere, it would be compared with its number and fail here.
        EXPECT_EQ(std::to_string(port::BaudRateTable[i].Value), port::BaudRateTable[i].Text);
    }
}

TEST(LineSettings, RateAndDescriptionFollowTheListEntryOrTheCustomRate) {
    port::LineSettings line;
    EXPECT_EQ(line.BaudRateValue(), 9600u);
    EXPECT_EQ(line.Description(), "[Com1,9600,None,8,1]");

    line.DeviceName = "/dev/ttyUSB0";
    // CustomBaudRate counts only while this choice is Custom; the description then prints the
    // number, 31250, not the word "Custom".
    line.BaudRate = BaudRateChoice::Custom;
    line.CustomBaudRate = 31250;
    line.Parity = port::ParityMode::Space;
    line.DataBits = 5;
    line.StopBits = port::StopBitCount::OneAndHalf;
    EXPECT_EQ(line.BaudRateValue(), 31250u);
    EXPECT_EQ(line.Description(), "[/dev/ttyUSB0,31250,Space,5,1.5]");

    // The port component goes by the same table.
    port::SerialPort port;
    port.SetLineSettings(line);
    EXPECT_EQ(port.BaudRateValue(), 31250u);
    // A list entry chosen after a custom rate takes over, so 31250 no longer applies.
    port.SetBaudRate(BaudRateChoice::br57600);
    EXPECT_EQ(port.BaudRateValue(), 57600u);
}

// Only the low end is bounded: 49 becomes 50, while the largest 32-bit value passes unchanged.
TEST(LineSettings, CustomRatesBelow50BaudAreRaisedTo50) {
    const struct {
        uint32_t rate, usable;
    } cases[] = {{0, 50}, {49, 50}, {50, 50}, {31250, 31250}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        EXPECT_EQ(port::UsableCustomBaudRate(c.rate), c.usable) << c.rate;
    }
}
