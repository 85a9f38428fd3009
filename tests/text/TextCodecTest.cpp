#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace text;

namespace {

struct TextCase {
    std::string in;
    std::string out;
};

template <typename F> void ExpectEach(const std::vector<TextCase>& cases, F function) {
    for (const auto& c : cases) {
        EXPECT_EQ(function(c.in), c.out) << "input: \"" << c.in << "\"";
    }
}

} // namespace

TEST(TextCodec, StripTrailingCR) {
    ExpectEach({{"", ""}, {"ab\r", "ab"}, {"ab\r\r", "ab\r"}, {"ab\n", "ab\n"}, {"\r", ""}},
               StripTrailingCR);
}

TEST(TextCodec, UnescapeText) {
    ExpectEach({{"\\rA", "\rA"},
                {"\\\\n", "\\\n"},
                {"ab\\", "ab\\"},
                {"\\x\\n", "\\x\n"},
                {"\\R", "\\R"},
                {"", ""}},
               UnescapeText);
}

TEST(TextCodec, IsHexText) {
    struct Case {
        std::string text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"", false},    {" 0 ", false},    {"00", true},     {"0D 0A ", true},  {"0D 0A", true},
        {"0d0a", true}, {"0D   0A", true}, {"0D 0", false},  {"D 0A", false},   {"0G", false},
        {"A", false},   {"ABC", false},    {"  ab  ", true}, {"0D\t0A", false}, {"0D0A\r", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsHexText(c.text), c.valid) << "\"" << c.text << "\"";
    }
}

TEST(TextCodec, NormalizeHex) {
    ExpectEach({{"0d 0a", "0D 0A"},
                {"", ""},
                {"0d0a", "0D 0A"},
                {"0 D0 A", "0D 0A"},
                {"ABC", "AB C"},
                {"  0d  ", "0D"},
                {"zz 1", "ZZ 1"}},
               NormalizeHex);
}

TEST(TextCodec, RemoveSpaces) {
    ExpectEach({{" 0D 0A ", "0D0A"}, {"", ""}, {"a b\tc", "ab\tc"}}, RemoveSpaces);
}

TEST(TextCodec, HexToBytes) {
    ExpectEach({{"0D 0A", "\r\n"},
                {"0d0a", "\r\n"},
                {"00 FF", std::string("\0\xFF", 2)},
                {"41 0G 42", "AB"},
                {"0D 0", "\r"},
                {"", ""}},
               HexToBytes);
}

TEST(TextCodec, HexToVisibleChars) {
    ExpectEach({{"41 0D 0A", "A\\r\\n"}, {"4142", "AB"}, {"", ""}}, HexToVisibleChars);
}

TEST(TextCodec, CharsToHex) {
    ExpectEach({{"AB", "41 42 "}, {"", ""}, {std::string("\0\xFF", 2), "00 FF "}}, CharsToHex);
}

TEST(TextCodec, HexToBinaryText) {
    ExpectEach({{"0D", "0000 1101 "}, {"0D 0A", "0000 1101 0000 1010 "}, {"F", "1111 "}, {"", ""}},
               HexToBinaryText);
    try {
        HexToBinaryText("0G");
        FAIL() << "no error for a character that is not a hex digit";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "\"G\" is an invalid integer");
    }
    // Not valid hex text, so the space stays and is not a digit.
    EXPECT_THROW(HexToBinaryText("0D 0"), EConvertError);
}

TEST(TextCodec, DecimalToInt32TakesSignedDecimalsAndNamesTheRest) {
    const std::vector<std::pair<std::string, int32_t>> numbers = {
        {"0", 0},   {"250000", 250000},         {"+1200", 1200}, {"-17", -17},
        {"007", 7}, {"2147483647", 2147483647}, {"-0", 0},       {"-2147483648", INT32_MIN},
    };
    for (const auto& [text, value] : numbers) {
        EXPECT_EQ(DecimalToInt32(text), value) << text;
    }
    const std::vector<std::string> notNumbers = {
        "",    " 300", "300 ", "12a", "abc", "+",          "-",           "+-5",
        "++5", "1-2",  "0x10", "$10", "1.5", "2147483648", "-2147483649",
    };
    for (const std::string& text : notNumbers) {
        try {
            DecimalToInt32(text);
            ADD_FAILURE() << "taken as a number: \"" << text << "\"";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.what(), "\"" + text + "\" is an invalid integer");
        }
    }
    // The 64-bit conversion takes what the 32-bit one cannot hold, and names the rest alike.
    EXPECT_EQ(DecimalToInt64("4294967295"), 4294967295);
    EXPECT_EQ(DecimalToInt64("-1"), -1);
    EXPECT_EQ(DecimalToInt64("+9223372036854775807"), INT64_MAX);
    for (const char* text : {"9223372036854775808", "1 ", "x"})
        EXPECT_THROW(DecimalToInt64(text), EConvertError) << text;
}

TEST(TextCodec, BinaryTextToInt) {
    struct Case {
        std::string text;
        int64_t value;
    };
    const std::vector<Case> cases = {{"", 0},      {"0", 0},  {"101", 5},
                                     {"1111", 15}, {"2", 2},  {"12", 4},
                                     {"A", 17},    {"a", 17}, {std::string(64, '1'), -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(BinaryTextToInt(c.text), c.value) << "\"" << c.text << "\"";
    }
}

TEST(TextCodec, CountHexBytes) {
    struct Case {
        std::string text;
        int mode1;
        int mode2;
    };
    const std::vector<Case> cases = {{"0D 0A", 2, 2}, {"0D 0", 2, 1},  {"A BC", 1, 1},
                                     {"", 0, 0},      {"0D0A0", 3, 2}, {" 0D ", 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(CountHexBytes(c.text, 1), c.mode1) << "\"" << c.text << "\"";
        EXPECT_EQ(CountHexBytes(c.text, 2), c.mode2) << "\"" << c.text << "\"";
    }
}

// Every byte value, with the separators a setting can give, appended after text already there.
TEST(TextCodec, HexPairsOfEveryByte) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    for (const std::string separator : {" ", "", " - "}) {
        std::string expected = "R[x]";
        for (int byte = 0; byte < 256; ++byte) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", byte);
            expected += (byte == 0 ? "" : separator) + pair;
        }
        std::string line = "R[x]";
        AppendHexPairs(line, bytes, separator);
        EXPECT_EQ(line, expected) << "separator \"" << separator << "\"";
        EXPECT_EQ(line.size(), 4 + HexPairsLength(bytes.size(), separator));
        // The view characters of the same pairs, made in one pass.
        std::u16string shown = u"R[x]";
        AppendHexPairs(shown, bytes, separator);
        EXPECT_EQ(shown, ToDisplayText(expected)) << "separator \"" << separator << "\"";
    }
}

TEST(TextCodec, TrafficLines) {
    base::TimeOfDay time{9, 15, 2, 47};
    EXPECT_EQ(FormatTimeOfDay(time), "09:15:02.047");
    EXPECT_EQ(FormatTimeOfDay({23, 59, 59, 999}), "23:59:59.999");
    EXPECT_EQ(BytesToHexPairs("\x01\x02\x03"), "01 02 03");
    EXPECT_EQ(BytesToHexPairs("\xAB"), "AB");
    EXPECT_EQ(BytesToHexPairs(""), "");
    std::string line = MakeTrafficLine('R', time, "01 02 03");
    EXPECT_EQ(line, "R[09:15:02.047]01 02 03");
    EXPECT_EQ(MakeTrafficLine('T', time, "a]b"), "T[09:15:02.047]a]b");

    struct Case {
        bool sent;
        base::TimeOfDay time;
        bool showTime;
        bool showRxTx;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {false, {9, 15, 2, 347}, true, true, "[09:15:02.347 Rx] "},
        {true, {9, 15, 2, 351}, true, true, "[09:15:02.351 Tx] "},
        {false, {9, 15, 2, 347}, true, false, "[09:15:02.347] "},
        {true, {23, 5, 0, 1}, true, false, "[23:05:00.001] "},
        {false, {9, 15, 2, 347}, false, true, "[R x] "},
        {true, {9, 15, 2, 351}, false, true, "[T x] "},
        {false, {9, 15, 2, 347}, false, false, ""},
        {true, {9, 15, 2, 351}, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrafficDisplayPrefix(c.sent, c.time, c.showTime, c.showRxTx), c.prefix)
            << c.prefix;
    }
}

TEST(TextCodec, DisplayText) {
    struct Case {
        std::string bytes;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"A\r\nB", u"A\nB"},
        {"A\rB", u"A\nB"},
        {"A\nB", u"A\nB"},
        {"\n\r", u"\n\n"}, // LF CR is two breaks
        {std::string("\0\x1B\x7F", 3), u"\u2400\u241B\u2421"},
        {"\xE9\xFF", u"\u00E9\u00FF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToDisplayText(c.bytes), c.text);
    }
    // Every byte except the line breaks survives the round trip.
    std::string all;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') {
            all += static_cast<char>(b);
        }
    }
    EXPECT_EQ(FromDisplayText(ToDisplayText(all)), all);
    EXPECT_EQ(FromDisplayText(u"A\nB"), "A\rB");
    EXPECT_EQ(FromDisplayText(u"\u20AC"), "?");
}
