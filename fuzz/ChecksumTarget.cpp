// Checksums and the converter's conversions on any text. A checksum does not care for letter
// case or blanks, and the data followed by its own check bytes checks out (each kind's defining
// residue); the conversions agree with a plain reading of the digits and with one another.

#include "fuzz/FuzzTargets.h"
#include "fuzz/Reference.h"
#include "sending/Checksum.h"
#include "text/Conversions.h"
#include "text/TextCodec.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <variant>

namespace fuzz {
namespace {

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A blank after every character: pairs split by blanks are still pairs.
std::string Spread(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        out += ' ';
    }
    return out;
}

// The text without the controls around it and without blanks, as the fields and the popup read it.
std::string Blankless(std::string_view text) {
    return text::RemoveSpaces(text::TrimControls(text));
}

constexpr ChecksumAlgorithm Algorithms[] = {
    ChecksumAlgorithm::Sum8,           ChecksumAlgorithm::Sum16LowFirst,
    ChecksumAlgorithm::Sum16HighFirst, ChecksumAlgorithm::Xor8,
    ChecksumAlgorithm::Crc16Modbus,    ChecksumAlgorithm::Crc16Ccitt,
    ChecksumAlgorithm::Crc8Ccitt,      ChecksumAlgorithm::Lrc8,
};

// Appended to the data, the check bytes leave this: nothing for the CRCs sent in the order their
// register is read out, nothing for XOR, and a byte sum of 0 for LRC. The CCITT CRC is written
// low byte first but shifts from the top, so it checks out with its bytes swapped.
Verdict CheckResidues(const std::string& hex) {
    const auto with = [&](ChecksumAlgorithm a, bool swap) {
        std::string check = ComputeChecksum(hex, a);
        if (swap && check.size() == 5)
            check = check.substr(3) + " " + check.substr(0, 2);
        return hex + " " + check;
    };
    if (ComputeChecksum(with(ChecksumAlgorithm::Crc16Modbus, false),
                        ChecksumAlgorithm::Crc16Modbus) != "00 00")
        return "the data with its Modbus CRC does not check out";
    if (ComputeChecksum(with(ChecksumAlgorithm::Crc16Ccitt, true), ChecksumAlgorithm::Crc16Ccitt) !=
        "00 00")
        return "the data with its CCITT CRC-16 does not check out";
    if (ComputeChecksum(with(ChecksumAlgorithm::Crc8Ccitt, false), ChecksumAlgorithm::Crc8Ccitt) !=
        "00")
        return "the data with its CRC-8 does not check out";
    if (ComputeChecksum(with(ChecksumAlgorithm::Xor8, false), ChecksumAlgorithm::Xor8) != "00")
        return "the data with its XOR does not check out";
    if (ComputeChecksum(with(ChecksumAlgorithm::Lrc8, false), ChecksumAlgorithm::Sum8) != "00")
        return "the data with its LRC does not sum to 0";
    const std::string low = ComputeChecksum(hex, ChecksumAlgorithm::Sum16LowFirst);
    const std::string high = ComputeChecksum(hex, ChecksumAlgorithm::Sum16HighFirst);
    if (low.size() != 5 || high != low.substr(3) + " " + low.substr(0, 2) ||
        ComputeChecksum(hex, ChecksumAlgorithm::Sum8) != low.substr(0, 2))
        return "the byte sums disagree";
    return {};
}

Verdict CheckChecksums(std::string_view text) {
    bool hexOnly = true;
    for (char c : text::TrimControls(text))
        hexOnly = hexOnly && (c == ' ' || std::isxdigit(static_cast<unsigned char>(c)));
    for (ChecksumAlgorithm a : Algorithms) {
        const std::string sum = ComputeChecksum(text, a);
        if (sum.empty() == hexOnly)
            return "a checksum is given for text that is not hex, or none for hex";
        if (ComputeChecksum(Upper(text), a) != sum || ComputeChecksum(Spread(text), a) != sum)
            return "letter case or blanks change a checksum";
    }
    if (hexOnly) {
        // The digits in pairs: a last digit without partner is not data.
        std::string digits = Blankless(text);
        digits.resize(digits.size() / 2 * 2);
        if (Verdict v = CheckResidues(digits); !v.empty())
            return v;
    }
    for (uint32_t kind = 0; kind <= kLastChecksumKind + 1; ++kind) {
        (void)ChecksumSuffix(kind, text);
        (void)ChecksumButtonCaption(kind);
    }
    return {};
}

// The converter's three fields agree: a number typed in one reads back the same from the others.
Verdict CheckConverter(std::string_view text) {
    try {
        const auto fromDec = conversions::FromDecField(text);
        const std::string digits = Blankless(text);
        const std::optional<int32_t> expected = ReferenceDecimal<int32_t>(digits);
        if (fromDec && fromDec->hex) {
            if (!expected)
                return "the decimal field takes what is no number";
            const auto back = conversions::FromHexField(*fromDec->hex);
            if (!back || back->dec != std::to_string(*expected) || back->bin != fromDec->bin)
                return "a decimal does not come back from its hex field";
            const auto fromBin = conversions::FromBinField(*fromDec->bin);
            if (!fromBin || fromBin->hex != fromDec->hex)
                return "a decimal's binary field gives another hex value";
        }
    } catch (const text::EConvertError&) {
        if (ReferenceDecimal<int32_t>(Blankless(text)))
            return "the decimal field refuses a number";
    }
    try {
        const auto fromHex = conversions::FromHexField(text);
        const std::optional<uint64_t> expected = ReferenceHex(Blankless(text));
        if (fromHex && (!expected || *expected > UINT32_MAX ||
                        fromHex->dec != std::to_string(int32_t(uint32_t(*expected)))))
            return "the hex field reads other than its digits say";
    } catch (const text::EConvertError&) {
    }
    try {
        (void)conversions::FromBinField(text.substr(0, 128));
    } catch (const text::EConvertError&) {
    }
    const auto decBin = conversions::HexToDecBin(text);
    if (const auto* value = std::get_if<conversions::DecBin>(&decBin)) {
        const auto expected = ReferenceHex(Blankless(text));
        if (!expected || value->dec != int32_t(uint32_t(*expected)))
            return "Hex To Dec Bin reads other than the digits say";
    }
    (void)conversions::HexToChar(text);
    (void)conversions::CharToHex(text);
    return {};
}

// "Char To Hex" then "Hex To Char" gives the bytes back, CR and LF written as "\r" and "\n".
Verdict CheckCharRoundTrip(std::string_view bytes) {
    if (bytes.empty())
        return {};
    std::string expected;
    for (char c : bytes)
        expected += c == '\r'   ? std::string("\\r")
                    : c == '\n' ? std::string("\\n")
                                : std::string(1, c);
    if (conversions::HexToChar(text::CharsToHex(bytes)) != expected)
        return "Hex To Char of the bytes' hex pairs is not the bytes";
    return {};
}

} // namespace

Verdict ChecksumsAndConversions(const uint8_t* data, size_t size) {
    const std::string_view text = AsText(data, size);
    if (Verdict v = CheckChecksums(text); !v.empty())
        return v;
    if (Verdict v = CheckConverter(text.substr(0, 64)); !v.empty())
        return v;
    return CheckCharRoundTrip(text);
}

} // namespace fuzz
