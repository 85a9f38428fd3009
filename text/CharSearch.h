#pragma once
// Search of UTF-16 text for one or two characters, four characters at a time: traffic text runs
// through here by the megabyte, and a character-by-character loop was the cost of every insert.
// Plain functions without state: any thread.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace text {

// Where the first `a` or `b` at or after `from` is, or npos. A lane of `word ^ pattern` is zero
// where the character is the one sought, and (x - 1) & ~x & top bits marks the first zero lane
// exactly (the borrow only runs on above it); the characters come in the order of the lanes on
// a little-endian machine.
inline std::size_t FindEither(std::u16string_view text, char16_t a, char16_t b,
                              std::size_t from = 0) {
    constexpr uint64_t Ones = 0x0001000100010001;
    constexpr uint64_t Tops = 0x8000800080008000;
    const auto zeroLanes = [](uint64_t x) { return (x - Ones) & ~x & Tops; };
    std::size_t at = from;
    if constexpr (std::endian::native == std::endian::little) {
        for (; at + 4 <= text.size(); at += 4) {
            uint64_t word;
            std::memcpy(&word, text.data() + at, sizeof word);
            const uint64_t found = zeroLanes(word ^ (Ones * a)) | zeroLanes(word ^ (Ones * b));
            if (found != 0)
                return at + std::size_t(std::countr_zero(found)) / 16;
        }
    }
    for (; at < text.size(); ++at)
        if (text[at] == a || text[at] == b)
            return at;
    return std::u16string_view::npos;
}

inline std::size_t Find(std::u16string_view text, char16_t c, std::size_t from = 0) {
    return FindEither(text, c, c, from);
}

} // namespace text
