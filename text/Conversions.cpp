/*
 * Converts between hexadecimal, decimal, binary and character text, for a selection or for an
 * edited field. Hex, decimal and binary input is cleaned, then its characters are checked, and
 * only then are the digits parsed. The three field functions fill in just the fields that were not
 * edited, so the one being typed in is left alone.
 */
#include "text/Conversions.h"

#include "text/TextCodec.h"

#include <algorithm>
#include <cstdio>

namespace conversions {
namespace {

std::string WithoutBlanks(std::string_view text) {
    std::string out(text);
    std::erase(out, ' ');
    return out;
}

// An empty text passes, as there is no character to object to; a caller that needs a digit must
// check for one itself.
bool AllOf(const std::string& text, std::string_view allowed) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return allowed.find(c) != std::string_view::npos; });
}

constexpr std::string_view HexChars = "0123456789ABCDEFabcdef";

std::string UpperHex(uint64_t value) {
    char text[20];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

} // namespace

// Every digit takes five characters in the binary text, so "1111 1111 " stands for 10 / 5 = 2
// digits.
DecBin DecBinOf(uint32_t value, const std::string& binaryText) {
    return {static_cast<int32_t>(value), binaryText, int(binaryText.size() / 5)};
}

std::variant<DecBin, std::string> HexToDecBin(std::string_view selection) {
    const std::string_view trimmed = text::TrimControls(selection);
    if (!text::IsHexText(trimmed))
        return std::string(NotHexMessage);
    const std::string digits = text::RemoveSpaces(trimmed);
    // Leading zeros count here, unlike in FromHexField. Eight digits are 32 bits, so the value
    // read below fits uint32_t.
    if (digits.size() > 8)
        return std::string(TooLongMessage);
    return DecBinOf(uint32_t(std::stoul(digits, nullptr, 16)), text::HexToBinaryText(digits));
}

std::optional<std::string> HexToChar(std::string_view selection) {
    const std::string_view trimmed = text::TrimControls(selection);
    if (!text::IsHexText(trimmed))
        return std::nullopt;
    return text::HexToVisibleChars(text::RemoveSpaces(trimmed));
}

std::string CharToHex(std::string_view selection) {
    return text::CharsToHex(text::UnescapeText(text::TrimControls(selection)));
}

std::optional<Fields> FromHexField(std::string_view text) {
    const std::string digits = WithoutBlanks(text::TrimControls(text));
    if (!AllOf(digits, HexChars))
        return std::nullopt;
    const std::size_t significant = digits.find_first_not_of('0');
    // Zeros in front do not count: "00000000FF" has length 2 and passes, "000" has length 1 and
    // means 0, and an empty text has length 0 and throws.
    const std::size_t length =
        significant == std::string::npos ? (digits.empty() ? 0 : 1) : digits.size() - significant;
    if (length == 0 || length > 8)
        throw text::EConvertError("$" + digits);
    const auto value = uint32_t(std::stoul(digits, nullptr, 16));
    return Fields{std::nullopt, std::to_string(int32_t(value)), text::HexToBinaryText(digits)};
}

std::optional<Fields> FromDecField(std::string_view text) {
    const std::string digits = WithoutBlanks(text::TrimControls(text));
    if (!AllOf(digits, "0123456789-"))
        return std::nullopt;
    if (digits == "-")
        return Fields{}; // the start of a negative number
    const int32_t value = text::DecimalToInt32(digits);
    // The hex side shows the value's two's complement: -1 becomes FFFFFFFF.
    const std::string hex = UpperHex(uint32_t(value));
    return Fields{hex, std::nullopt, text::HexToBinaryText(hex)};
}

std::optional<Fields> FromBinField(std::string_view text) {
    const std::string digits = WithoutBlanks(text::TrimControls(text));
    if (!AllOf(digits, "01"))
        return std::nullopt;
    const auto value = uint64_t(text::BinaryTextToInt(digits));
    return Fields{UpperHex(value), std::to_string(value), std::nullopt};
}

} // namespace conversions
