// Checksum values and output formats, and the kinds table the send window works from.
#include "sending/Checksum.h"

#include <gtest/gtest.h>

namespace {

using A = ChecksumAlgorithm;

TEST(ComputeChecksum, KnownVectors) {
    struct Case {
        const char* data;
        A algorithm;
        const char* expected;
    };
    // Small enough to check by hand: 01 + 03 + 0A is 0E, the exclusive or of the same bytes is 08,
    // and the LRC is 100 - 0E = F2.
    const char* modbusRead = "01 03 00 00 00 0A";
    const char* digits = "31 32 33 34 35 36 37 38 39"; // ASCII "123456789"
    // The CRC-16 results are printed low byte first, so 4B37 appears as "37 4B" and 31C3 as "C3
    // 31". The digits add up to 477, or 01DD: Sum8 keeps DD, and the two 16-bit sums differ only
    // in byte order. The LRC of 00 is 00 because 100 wraps in eight bits.
    const Case cases[] = {
        {modbusRead, A::Crc16Modbus, "C5 CD"},
        {modbusRead, A::Sum8, "0E"},
        {modbusRead, A::Sum16LowFirst, "0E 00"},
        {modbusRead, A::Sum16HighFirst, "00 0E"},
        {modbusRead, A::Xor8, "08"},
        {modbusRead, A::Lrc8, "F2"},
        {modbusRead, A::Crc16Ccitt, "38 0A"},
        {modbusRead, A::Crc8Ccitt, "B9"},
        // Catalogue check values: CRC-16/MODBUS 4B37, CRC-16/XMODEM 31C3, CRC-8/SMBUS F4.
        {digits, A::Crc16Modbus, "37 4B"},
        {digits, A::Crc16Ccitt, "C3 31"},
        {digits, A::Crc8Ccitt, "F4"},
        {digits, A::Sum8, "DD"},
        {digits, A::Sum16LowFirst, "DD 01"},
        {digits, A::Sum16HighFirst, "01 DD"},
        {"01 02 03", A::Crc16Ccitt, "31 61"},
        {"01 02 03", A::Crc16Modbus, "61 61"},
        {"01 02 03", A::Xor8, "00"},
        {"0F", A::Lrc8, "F1"},
        {"00", A::Lrc8, "00"},
        {"01", A::Sum8, "01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeChecksum(c.data, c.algorithm), c.expected)
            << c.data << " / " << int(c.algorithm);

    // 300 bytes FF: the sum 76500 wraps to 2AD4 in 16 bits.
    std::string many;
    // Every byte adds 255, and 76500 - 65536 = 10964 is 2AD4. The blank left at the end must not
    // matter.
    for (int i = 0; i < 300; ++i)
        many += "FF ";
    EXPECT_EQ(ComputeChecksum(many, A::Sum16HighFirst), "2A D4");
    EXPECT_EQ(ComputeChecksum(many, A::Sum16LowFirst), "D4 2A");
    EXPECT_EQ(ComputeChecksum(many, A::Sum8), "D4");
    // The LRC negates the low byte of the sum: 100 - D4 = 2C.
    EXPECT_EQ(ComputeChecksum(many, A::Lrc8), "2C");
}

TEST(ComputeChecksum, ReadsPairsRegardlessOfBlanksAndCase) {
    const std::string reference = ComputeChecksum("01 03 00 00 00 0A", A::Crc16Modbus);
    // Digits are paired in order and blanks between them do not count, so "0 10300 00000A" gives
    // the same six bytes. A last digit without a partner is ignored, and tabs or line ends are
    // accepted at the outside of the text only.
    for (const char* text : {"01030000000A", "  01 03 00 00 00 0a  ", "0 10300 00000A",
                             "01 03 00 00 00 0A 5", "\t01 03 00 00 00 0A\r\n"})
        EXPECT_EQ(ComputeChecksum(text, A::Crc16Modbus), reference) << text;
    // No bytes: the start values.
    EXPECT_EQ(ComputeChecksum("", A::Crc16Modbus), "FF FF");
    // A single digit makes no pair, so this is the empty sum, while the CRC above shows its start
    // value FF FF.
    EXPECT_EQ(ComputeChecksum("7", A::Sum16LowFirst), "00 00");
    // Not hex text: no checksum rather than a wrong one.
    EXPECT_EQ(ComputeChecksum("01 0G", A::Sum8), "");
    // The same tab that is accepted at the ends is refused between two bytes.
    EXPECT_EQ(ComputeChecksum("01\t02", A::Sum8), "");
}

TEST(ChecksumKinds, TableMatchesTheMenu) {
    struct Expect {
        uint32_t kind;
        std::optional<std::string> caption;
        std::string suffix; // for the data 01 03 00 00 00 0A
        bool needsHex;
    };
    const Expect expected[] = {
        {0, "Check SUM", " 0E", true},
        {1, "Check SUM-LH", " 0E 00", true},
        {2, "Check SUM-HL", " 00 0E", true},
        {3, "Check XOR", " 08", true},
        {4, std::nullopt, "", true},
        {5, "Check Modbus-CRC16", " C5 CD", true},
        {6, "Check Modbus-LRC16", " F2", true},
        {7, "Check ANSI-CRC16", " C5 CD", true},
        {8, "Check CCITT-CRC16", " 38 0A", true},
        {9, "Check CCITT-CRC8", " B9", true},
        {10, std::nullopt, "", false},
        {11, "Add Hex(\\r\\n)", " 0D 0A", false},
        {12, "Add Char(\\r\\n)", "\\r\\n", false},
        {13, std::nullopt, "", false},
        {0xFFFFFFFF, std::nullopt, "", false},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(ChecksumButtonCaption(e.kind), e.caption) << e.kind;
        EXPECT_EQ(ChecksumSuffix(e.kind, "01 03 00 00 00 0A"), e.suffix) << e.kind;
        if (e.kind <= kLastChecksumKind) {
            EXPECT_EQ(ChecksumKinds[e.kind].needsHex, e.needsHex) << e.kind;
            EXPECT_EQ(ChecksumKinds[e.kind].separator, e.kind == 4 || e.kind == 10) << e.kind;
        }
    }
    EXPECT_STREQ(ChecksumKinds[0].objectName, "sumAction");
    EXPECT_STREQ(ChecksumKinds[0].caption, "SUM (CS8)");
    EXPECT_STREQ(ChecksumKinds[7].caption, "ANSI  - CRC16");
    EXPECT_STREQ(ChecksumKinds[11].caption, "Hex(\\r\\n 0D 0A)");
    EXPECT_STREQ(ChecksumKinds[12].caption, "Char(\\r\\n CR LF)");
    EXPECT_STREQ(ChecksumKinds[12].objectName, "charLineEndAction");
}

} // namespace
