// The traffic line value: what it shows is made from its bytes alone, character by character as
// in whole, and a send text becomes its bytes and echo once.
#include "engine/TrafficLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::TrafficData;

TEST(TrafficLine, ShownCharactersComeFromTheBytes) {
    struct Case {
        TrafficData data;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {TrafficData::Of("\x01\xAB\x0D", true), "01 AB 0D"},
        {TrafficData::Of(std::string(1, '\0'), true), "00"},
        {{"\x01\x02", true, "--", {}}, "01--02"},
        {TrafficData::Of("a\r\x80", false), "a\r\x80"},
        {*engine::SendDataOf("a\\rb\\", false), "a\\rb\\"},
        {*engine::SendDataOf(" 0 d0A ", true), "0D 0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        std::string scratch;
        EXPECT_EQ(c.data.Text(), c.shown);
        EXPECT_EQ(c.data.Shown(scratch), c.shown);
        ASSERT_EQ(c.data.Size(), c.shown.size());
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(c.data.At(i), c.shown[i]) << i;
        }
        const engine::TrafficLine line{engine::Direction::Sent, {23, 59, 0, 7}, c.data};
        EXPECT_EQ(engine::FormatTrafficLine(line), "T[23:59:00.007]" + c.shown);
        EXPECT_EQ(line.TextSize(), 15 + c.shown.size());
    }
}

TEST(TrafficLine, ASendTextBecomesItsBytesAndEcho) {
    EXPECT_EQ(engine::SendDataOf("0d0a", true)->Bytes, "\r\n");
    EXPECT_FALSE(engine::SendDataOf("0D 0", true));
    EXPECT_FALSE(engine::SendDataOf("not hex", true));
    const TrafficData typed = *engine::SendDataOf("x\\ny\\rz", false);
    EXPECT_EQ(typed.Bytes, "x\ny\rz");
    // The front of an echo shows the characters that stand for its bytes, escapes whole.
    EXPECT_EQ(typed.Front(2).Text(), "x\\n");
    EXPECT_EQ(typed.Front(2).Bytes, "x\n");
    EXPECT_EQ(typed.Front(3).Text(), "x\\ny");
    EXPECT_EQ(TrafficData::Of("\x01\x02\x03", true).Front(2).Text(), "01 02");
    // Typed without an escape keeps no second copy of the characters.
    EXPECT_TRUE(engine::SendDataOf("plain", false)->Typed.empty());
}
