#pragma once
// The text forms of traffic: hex pair text and its checks, character text with the escapes
// "\r" and "\n", the traffic line format ("R" or "T", "[hh:nn:ss.zzz]", data) and its display
// prefixes, and the 1:1 byte <-> character mapping of the views.
// Plain functions without state: any thread.
//
// Text is bytes: one std::string char per byte (or per character, for the user's texts).

#include "base/Clock.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace text {

// A text that is not a number; the message is the text in double quotes followed by
// " is an invalid integer".
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(std::string_view text);
};

// The one conversion of a number typed by the user: text as a signed 32-bit decimal, an optional
// "+" or "-" and the digits, taken as given (a blank anywhere makes it no number). Raises
// EConvertError for anything else, a number beyond -2147483648..2147483647 included.
int32_t DecimalToInt32(std::string_view text);
// The same for a signed 64-bit number, where a field takes the low 32 bits of what is typed.
int64_t DecimalToInt64(std::string_view text);

// The value of a hex digit (either case), or -1 for any other character.
int HexDigitValue(char c);
// The character with a-z made A-Z.
char UpperAscii(char c);

// Without the control characters and blanks (codes up to 32) at both ends.
std::string_view TrimControls(std::string_view text);
std::string StripTrailingCR(std::string_view text);
std::string UnescapeText(std::string_view text);
bool IsHexText(std::string_view text);
std::string NormalizeHex(std::string_view text);
std::string RemoveSpaces(std::string_view text);
std::string HexToBytes(std::string_view text);
std::string HexToVisibleChars(std::string_view text);
std::string CharsToHex(std::string_view text);
// Raises EConvertError for a character that is not a hex digit.
std::string HexToBinaryText(std::string_view text);
int64_t BinaryTextToInt(std::string_view text);
// mode 1 counts a final lone digit as a byte, mode 2 does not.
int CountHexBytes(std::string_view text, int mode);

// "hh:nn:ss.zzz", 24-hour.
std::string FormatTimeOfDay(const base::TimeOfDay& time);
// The bytes as upper-case hex pairs joined by separator: "01 02 03".
std::string BytesToHexPairs(std::string_view bytes, std::string_view separator = " ");
// The same, added to the end of `to`; and the length it adds.
void AppendHexPairs(std::string& to, std::string_view bytes, std::string_view separator = " ");
// The same in view characters: each character of the pairs and separator widened, which is what
// ToDisplayText makes of them when the separator holds no control byte.
void AppendHexPairs(std::u16string& to, std::string_view bytes, std::string_view separator = " ");
size_t HexPairsLength(size_t count, std::string_view separator = " ");

// A traffic line: direction letter 'R' or 'T', "[" time "]", data; with room for `more`
// characters the caller adds after it.
std::string MakeTrafficLine(char direction, const base::TimeOfDay& time, std::string_view data,
                            size_t more = 0);
// The prefix the traffic view shows in front of the data of a line received (or sent) at `time`,
// by the ShowTime and ShowRxTx switches: "[hh:nn:ss.zzz Rx] ", "[hh:nn:ss.zzz] ", "[R x] " or
// nothing ("Tx" and "T x" for a sent line).
std::string TrafficDisplayPrefix(bool sent, const base::TimeOfDay& time, bool showTime,
                                 bool showRxTx);

// Bytes as view characters, one per byte (Latin-1), except that CR LF, a lone CR and a lone LF
// each become one '\n'. Other control bytes show as the symbols U+2400 + byte, 0x7F as U+2421.
std::u16string ToDisplayText(std::string_view bytes);
// The same, added to the end of `text`.
void AppendDisplayText(std::u16string& text, std::string_view bytes);
// The inverse: a line break gives byte 0x0D (the line end of the send editor's lines), a control
// symbol its byte, a character up to U+00FF its byte, anything else '?'.
std::string FromDisplayText(std::u16string_view text);

} // namespace text
