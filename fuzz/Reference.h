#pragma once
// Plain readings of numbers for the fuzz targets to compare the program's conversions with:
// written from what the conversions promise, digit by digit, without the library calls they use.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

// An optional "+" or "-" and at least one digit, nothing else; nullopt beyond Int's range.
template <typename Int> std::optional<Int> ReferenceDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The magnitude may reach the size of the most negative value.
    const uint64_t limit = uint64_t(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const unsigned digit = unsigned(c - '0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative)
        return Int(magnitude);
    return magnitude == 0 ? Int(0) : Int(-Int(magnitude - 1) - 1);
}

// The value of hex digits (any case); nullopt for another character or more than 16 digits of
// value.
inline std::optional<uint64_t> ReferenceHex(std::string_view digits) {
    uint64_t value = 0;
    int significant = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (value != 0 || digit != 0)
            ++significant;
        if (significant > 16)
            return std::nullopt;
        value = value * 16 + unsigned(digit);
    }
    return value;
}

} // namespace fuzz
