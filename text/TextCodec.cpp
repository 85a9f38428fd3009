#include "text/TextCodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace text {
namespace {

std::string_view TrimSpaces(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

constexpr char HexDigits[] = "0123456789ABCDEF";

// Calls emit(byte) for every pair that starts at an even count of non-space characters and
// reads as two hex digits.
template <typename Emit> void ForEachHexPair(std::string_view text, Emit emit) {
    text = TrimSpaces(text);
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            continue;
        }
        if (count % 2 == 0 && i + 1 < text.size()) {
            int high = HexDigitValue(text[i]);
            int low = HexDigitValue(text[i + 1]);
            if (high >= 0 && low >= 0) {
                emit(static_cast<char>(high * 16 + low));
            }
        }
        ++count;
    }
}

} // namespace

namespace {

// Built by appending: GCC 12 warns (-Wrestrict, wrongly) on a literal + std::string here.
std::string InvalidIntegerText(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 24);
    message += '"';
    message += text;
    message += "\" is an invalid integer";
    return message;
}

} // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

EConvertError::EConvertError(std::string_view text)
    : std::runtime_error(InvalidIntegerText(text)) {}

namespace {

template <typename Int> Int DecimalTo(std::string_view text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a "-" but no "+"; a "+" is skipped unless a sign follows it.
    if (last - first > 1 && *first == '+' && first[1] != '-' && first[1] != '+') {
        ++first;
    }
    Int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last) {
        throw EConvertError(text);
    }
    return value;
}

} // namespace

int32_t DecimalToInt32(std::string_view text) {
    return DecimalTo<int32_t>(text);
}

int64_t DecimalToInt64(std::string_view text) {
    return DecimalTo<int64_t>(text);
}

std::string_view TrimControls(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::string StripTrailingCR(std::string_view text) {
    if (!text.empty() && text.back() == '\r') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string UnescapeText(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
            bytes += text[i + 1] == 'r' ? '\r' : '\n';
            ++i;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool IsHexText(std::string_view text) {
    text = TrimSpaces(text);
    if (text.size() < 2) {
        return false;
    }
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') {
            continue;
        }
        ++count;
        if (count % 2 == 1 && i + 1 < text.size() && text[i + 1] == ' ') {
            return false; // a space splits a pair
        }
        if (HexDigitValue(text[i]) < 0) {
            return false;
        }
    }
    return count % 2 == 0;
}

std::string NormalizeHex(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        c = UpperAscii(c);
    }
    std::string_view trimmed = TrimSpaces(upper);
    std::string result;
    result.reserve(trimmed.size() + trimmed.size() / 2);
    size_t count = 0;
    for (char c : trimmed) {
        if (c == ' ') {
            continue;
        }
        result += c;
        if (++count % 2 == 0) {
            result += ' ';
        }
    }
    return std::string(TrimSpaces(result));
}

std::string RemoveSpaces(std::string_view text) {
    std::string result(TrimSpaces(text));
    std::erase(result, ' ');
    return result;
}

std::string HexToBytes(std::string_view text) {
    std::string bytes;
    ForEachHexPair(text, [&](char byte) { bytes += byte; });
    return bytes;
}

std::string HexToVisibleChars(std::string_view text) {
    std::string chars;
    ForEachHexPair(text, [&](char byte) {
        if (byte == '\r') {
            chars += "\\r";
        } else if (byte == '\n') {
            chars += "\\n";
        } else {
            chars += byte;
        }
    });
    return chars;
}

std::string CharsToHex(std::string_view text) {
    std::string hex;
    hex.reserve(text.size() * 3);
    AppendHexPairs(hex, text);
    if (!text.empty())
        hex += ' '; // every pair is followed by a blank, the last one too
    return hex;
}

std::string HexToBinaryText(std::string_view text) {
    std::string digits = IsHexText(text) ? RemoveSpaces(text) : std::string(text);
    std::string result;
    result.reserve(digits.size() * 5);
    // Last to first, as the conversion reports the last bad character first.
    for (size_t i = digits.size(); i-- > 0;) {
        int value = HexDigitValue(digits[i]);
        if (value < 0) {
            throw EConvertError(std::string(1, digits[i]));
        }
        std::string nibble = "0000 ";
        for (int bit = 0; bit < 4; ++bit) {
            if (value & (8 >> bit)) {
                nibble[bit] = '1';
            }
        }
        result.insert(0, nibble);
    }
    return result;
}

int64_t BinaryTextToInt(std::string_view text) {
    uint64_t value = 0; // unsigned: overflow wraps like the 64-bit register it models
    for (char c : text) {
        unsigned char code = static_cast<unsigned char>(UpperAscii(c));
        value = value * 2 + (uint64_t(code) - 48u);
    }
    return static_cast<int64_t>(value);
}

int CountHexBytes(std::string_view text, int mode) {
    text = TrimSpaces(text);
    int counter = 0;
    for (char c : text) {
        if (counter == 1 && c == ' ') {
            counter = 0;
        }
        if (c != ' ') {
            ++counter;
        }
    }
    return counter / 2 + ((mode == 1 && counter % 2 == 1) ? 1 : 0);
}

std::string FormatTimeOfDay(const base::TimeOfDay& time) {
    std::string text = "00:00:00.000";
    auto put = [&](size_t at, int value, int digits) {
        unsigned v = static_cast<unsigned>(value);
        for (int i = digits - 1; i >= 0; --i, v /= 10) {
            text[at + static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
        }
    };
    put(0, time.Hour, 2);
    put(3, time.Minute, 2);
    put(6, time.Second, 2);
    put(9, time.Millisecond, 3);
    return text;
}

size_t HexPairsLength(size_t count, std::string_view separator) {
    return count == 0 ? 0 : count * (2 + separator.size()) - separator.size();
}

// "00" to "FF": the two characters of every byte value, one lookup per byte.
constexpr std::array<char, 512> HexPairTable = [] {
    std::array<char, 512> table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[2 * byte] = HexDigits[byte >> 4];
        table[2 * byte + 1] = HexDigits[byte & 15];
    }
    return table;
}();

namespace {

template <typename Char>
void AppendPairs(std::basic_string<Char>& to, std::string_view bytes, std::string_view separator) {
    if (bytes.empty()) {
        return;
    }
    // Sized once and written in place: a fast device sends megabytes a second through here.
    const size_t at = to.size();
    to.resize(at + HexPairsLength(bytes.size(), separator));
    Char* out = to.data() + at;
    const auto put = [&out](char byte) {
        const char* pair = &HexPairTable[2 * static_cast<unsigned char>(byte)];
        out[0] = static_cast<unsigned char>(pair[0]);
        out[1] = static_cast<unsigned char>(pair[1]);
        out += 2;
    };
    put(bytes[0]);
    if (separator.size() == 1) { // the usual single blank: stored, not copied as a string
        const Char blank = static_cast<unsigned char>(separator[0]);
        for (size_t i = 1; i < bytes.size(); ++i) {
            *out++ = blank;
            put(bytes[i]);
        }
        return;
    }
    for (size_t i = 1; i < bytes.size(); ++i) {
        for (char c : separator) {
            *out++ = static_cast<unsigned char>(c);
        }
        put(bytes[i]);
    }
}

} // namespace

void AppendHexPairs(std::string& to, std::string_view bytes, std::string_view separator) {
    AppendPairs(to, bytes, separator);
}

void AppendHexPairs(std::u16string& to, std::string_view bytes, std::string_view separator) {
    AppendPairs(to, bytes, separator);
}

std::string BytesToHexPairs(std::string_view bytes, std::string_view separator) {
    std::string hex;
    AppendHexPairs(hex, bytes, separator);
    return hex;
}

std::string MakeTrafficLine(char direction, const base::TimeOfDay& time, std::string_view data,
                            size_t more) {
    std::string line;
    line.reserve(16 + data.size() + more); // and a line end, which a writer of lines may add
    line += direction;
    line += '[';
    line += FormatTimeOfDay(time);
    line += ']';
    line += data;
    return line;
}

std::string TrafficDisplayPrefix(bool sent, const base::TimeOfDay& time, bool showTime,
                                 bool showRxTx) {
    if (showTime) {
        return "[" + FormatTimeOfDay(time) + (showRxTx ? (sent ? " Tx] " : " Rx] ") : "] ");
    }
    if (showRxTx) {
        return sent ? "[T x] " : "[R x] ";
    }
    return {};
}

void AppendDisplayText(std::u16string& text, std::string_view bytes) {
    // No byte makes more than one character, so the text is sized once and written in place: a
    // fast device sends megabytes a second through here.
    const size_t at = text.size();
    text.resize(at + bytes.size());
    char16_t* const begin = text.data() + at;
    char16_t* out = begin;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x20 && byte != 0x7F) {
            *out++ = static_cast<char16_t>(byte);
        } else if (byte == '\r') {
            *out++ = u'\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
        } else if (byte == '\n') {
            *out++ = u'\n';
        } else if (byte == 0x7F) {
            *out++ = u'\u2421';
        } else {
            *out++ = static_cast<char16_t>(0x2400 + byte);
        }
    }
    text.resize(at + size_t(out - begin));
}

std::u16string ToDisplayText(std::string_view bytes) {
    std::u16string text;
    AppendDisplayText(text, bytes);
    return text;
}

std::string FromDisplayText(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\n') {
            bytes += '\r';
        } else if (c >= 0x2400 && c <= 0x241F) {
            bytes += static_cast<char>(c - 0x2400);
        } else if (c == 0x2421) {
            bytes += '\x7F';
        } else if (c <= 0xFF) {
            bytes += static_cast<char>(c);
        } else {
            bytes += '?';
        }
    }
    return bytes;
}

} // namespace text
