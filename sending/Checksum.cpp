#include "sending/Checksum.h"

#include "text/TextCodec.h"

#include <vector>

namespace {

// Pairs are read across blanks, so "0 1" is the byte 01; an odd last digit is dropped.
std::optional<std::vector<uint8_t>> ParsePairs(std::string_view hexText) {
    std::vector<uint8_t> bytes;
    int high = -1;
    for (char c : text::TrimControls(hexText)) {
        if (c == ' ')
            continue;
        const int digit = text::HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

void AppendByte(std::string& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 4) & 15];
    out += digits[value & 15];
}

std::string LowThenHigh(unsigned value) {
    std::string out;
    AppendByte(out, value & 0xFF);
    out += ' ';
    AppendByte(out, (value >> 8) & 0xFF);
    return out;
}

} // namespace

std::string ComputeChecksum(std::string_view hexText, ChecksumAlgorithm algorithm) {
    const std::optional<std::vector<uint8_t>> parsed = ParsePairs(hexText);
    // Empty text is not a failure: it parses to no bytes and gives the start value, "00" for Sum8
    // or "FF FF" for Crc16Modbus.
    if (!parsed)
        return {};
    const std::vector<uint8_t>& bytes = *parsed;
    std::string out;
    switch (algorithm) {
    case ChecksumAlgorithm::Sum8:
    case ChecksumAlgorithm::Sum16LowFirst:
    case ChecksumAlgorithm::Sum16HighFirst:
    case ChecksumAlgorithm::Lrc8: {
        uint16_t sum = 0;
        for (uint8_t b : bytes)
            sum = uint16_t(sum + b);
        if (algorithm == ChecksumAlgorithm::Sum8) {
            AppendByte(out, sum & 0xFF);
        } else if (algorithm == ChecksumAlgorithm::Lrc8) {
            // A sum of 0E gives 256 - 14 = 242, F2. The outer mask turns the 256 of a zero low
            // byte into 00.
            AppendByte(out, (256 - (sum & 0xFF)) & 0xFF);
        } else if (algorithm == ChecksumAlgorithm::Sum16LowFirst) {
            out = LowThenHigh(sum);
        } else {
            AppendByte(out, sum >> 8);
            out += ' ';
            AppendByte(out, sum & 0xFF);
        }
        return out;
    }
    case ChecksumAlgorithm::Xor8: {
        uint8_t x = 0;
        for (uint8_t b : bytes)
            x ^= b;
        AppendByte(out, x);
        return out;
    }
    case ChecksumAlgorithm::Crc16Modbus: {
        uint16_t crc = 0xFFFF;
        for (uint8_t b : bytes) {
            crc ^= b;
            // This CRC works from the lowest bit: the byte enters at the low end, the register
            // shifts right and the polynomial 0x8005 appears bit-reversed as 0xA001.
            for (int k = 0; k < 8; ++k)
                crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
        }
        return LowThenHigh(crc);
    }
    case ChecksumAlgorithm::Crc16Ccitt: {
        uint16_t crc = 0;
        for (uint8_t b : bytes) {
            crc ^= uint16_t(b << 8);
            // Here the highest bit leads, so the byte enters at the top and the register shifts
            // left. The shift is done in int, and the cast drops the bit pushed out.
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x8000) ? uint16_t((crc << 1) ^ 0x1021) : uint16_t(crc << 1);
        }
        return LowThenHigh(crc);
    }
    case ChecksumAlgorithm::Crc8Ccitt: {
        uint8_t crc = 0;
        for (uint8_t b : bytes) {
            crc ^= b;
            // For the single byte 01, seven shifts reach 80 and the eighth leaves 07.
            for (int k = 0; k < 8; ++k)
                crc = (crc & 0x80) ? uint8_t((crc << 1) ^ 0x07) : uint8_t(crc << 1);
        }
        AppendByte(out, crc);
        return out;
    }
    }
    return out;
}

std::optional<std::string> ChecksumButtonCaption(uint32_t kind) {
    if (kind > kLastChecksumKind || ChecksumKinds[kind].separator)
        return std::nullopt;
    const ChecksumKindInfo& info = ChecksumKinds[kind];
    return info.algorithm ? "Check " + std::string(info.buttonName) : std::string(info.buttonName);
}

std::string ChecksumSuffix(uint32_t kind, std::string_view hexText) {
    if (kind > kLastChecksumKind)
        return {};
    const ChecksumKindInfo& info = ChecksumKinds[kind];
    // Text that fails to parse still yields the blank alone.
    if (info.algorithm)
        return " " + ComputeChecksum(hexText, *info.algorithm);
    return info.suffix;
}
