#pragma once
// Checksums the send window writes behind hexadecimal data, and the table of checksum kinds
// behind its checksum menu. No Qt: pure functions and constant data, callable from any
// thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class ChecksumAlgorithm {
    Sum8,           // 16-bit byte sum, low byte: "0E"
    Sum16LowFirst,  // 16-bit byte sum: "0E 00"
    Sum16HighFirst, // 16-bit byte sum: "00 0E"
    Xor8,           // "08"
    Crc16Modbus,    // CRC-16/MODBUS, low byte first: "C5 CD"
    Crc16Ccitt,     // CRC-16/XMODEM, low byte first: "38 0A"
    Crc8Ccitt,      // CRC-8/SMBUS: "B9"
    Lrc8,           // Modbus LRC, two's complement of the byte sum: "F2"
};

// The checksum of the bytes written as hexadecimal pairs in hexText, as upper-case hex text.
// Letter case, leading and trailing blanks and blanks anywhere (even inside a pair) do not
// matter; a last digit without partner is ignored. Callers check the text with the codec's
// hex test first; text holding anything but hex digits and blanks gives "".
std::string ComputeChecksum(std::string_view hexText, ChecksumAlgorithm algorithm);

// One entry of the checksum menu; the index in ChecksumKinds is the stored ChecksumKind.
struct ChecksumKindInfo {
    const char* objectName;                     // object name of the menu item
    const char* caption;                        // menu item caption; "" for separators
    const char* buttonName;                     // shown on the button; "" for separators
    std::optional<ChecksumAlgorithm> algorithm; // computed and written after one blank
    const char* suffix;                         // written as is when there is no algorithm
    bool needsHex;                              // the data must pass the hex test
    bool separator;
};

inline constexpr uint32_t kLastChecksumKind = 12;

inline constexpr std::array<ChecksumKindInfo, kLastChecksumKind + 1> ChecksumKinds = {{
    {"sumAction", "SUM (CS8)", "SUM", ChecksumAlgorithm::Sum8, "", true, false},
    {"sumLowHighAction", "SUM - LH", "SUM-LH", ChecksumAlgorithm::Sum16LowFirst, "", true, false},
    {"sumHighLowAction", "SUM - HL", "SUM-HL", ChecksumAlgorithm::Sum16HighFirst, "", true, false},
    {"xorAction", "XOR (BCC8)", "XOR", ChecksumAlgorithm::Xor8, "", true, false},
    {"crcSeparator", "", "", std::nullopt, "", true, true},
    {"modbusCrc16Action", "Modbus -CRC16", "Modbus-CRC16", ChecksumAlgorithm::Crc16Modbus, "", true,
     false},
    {"modbusLrc8Action", "Modbus -LRC8", "Modbus-LRC16", ChecksumAlgorithm::Lrc8, "", true, false},
    // Same computation as kind 5 (start value FFFF), not the catalogue's ARC variant.
    {"ansiCrc16Action", "ANSI  - CRC16", "ANSI-CRC16", ChecksumAlgorithm::Crc16Modbus, "", true,
     false},
    {"ccittCrc16Action", "CCITT - CRC16", "CCITT-CRC16", ChecksumAlgorithm::Crc16Ccitt, "", true,
     false},
    {"ccittCrc8Action", "CCITT - CRC8", "CCITT-CRC8", ChecksumAlgorithm::Crc8Ccitt, "", true,
     false},
    {"lineEndSeparator", "", "", std::nullopt, "", false, true},
    {"hexLineEndAction", "Hex(\\r\\n 0D 0A)", "Add Hex(\\r\\n)", std::nullopt, " 0D 0A", false,
     false},
    // The escape text that character sending turns into CR LF, not a line break.
    {"charLineEndAction", "Char(\\r\\n CR LF)", "Add Char(\\r\\n)", std::nullopt, "\\r\\n", false,
     false},
}};

// The button caption for a kind: "Check " + name for kinds 0 to 9, the bare name for 11 and
// 12, and nothing (keep the current caption) for separators and kinds past the table.
std::optional<std::string> ChecksumButtonCaption(uint32_t kind);

// What is written behind the data for a kind: one blank and the checksum, a fixed suffix, or
// nothing. The hex test is the caller's (see needsHex).
std::string ChecksumSuffix(uint32_t kind, std::string_view hexText);
