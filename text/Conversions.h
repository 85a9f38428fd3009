#pragma once
// The number conversions behind the converter window and the edit popup's commands: a selection
// of hex pairs to its decimal and binary value, to characters, characters to hex pairs, and the
// converter's live conversion among hexadecimal, decimal and binary fields.
// Plain functions without state: any thread (they are used on the GUI thread).
//
// Text is bytes, one char per byte, as the traffic codec has it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace conversions {

inline constexpr const char* NotHexMessage = "Error: Some char is not Hex format.";
inline constexpr const char* TooLongMessage = "Error: More than 4 bytes(32bits).";

// A value of at most four bytes as the Dec/Bin popup shows it.
struct DecBin {
    int32_t dec = 0; // the hex digits read as 32 bits, signed (FFFFFFFF: -1)
    std::string bin; // every digit as four bits and a blank
    int digits = 0;  // the number of hex digits, which sizes the popup
};

// "Hex To Dec Bin" of a selection (trimmed here): the value, or the message that says why not.
std::variant<DecBin, std::string> HexToDecBin(std::string_view selection);
// The popup's value for a value the send engine computed already (the Ctrl-release popup).
DecBin DecBinOf(uint32_t value, const std::string& binaryText);
// "Hex To Char": the bytes of the hex pairs, CR as "\r" and LF as "\n"; nullopt when the
// selection is no hex pairs (NotHexMessage).
std::optional<std::string> HexToChar(std::string_view selection);
// "Char To Hex": "\r" and "\n" as CR and LF, then every byte as two digits and a blank.
std::string CharToHex(std::string_view selection);

// The converter window's fields after one of them was edited: nullopt leaves a field as it is.
struct Fields {
    std::optional<std::string> hex;
    std::optional<std::string> dec;
    std::optional<std::string> bin;
};
// Each takes the edited field's text. nullopt when a character is outside the field's set (the
// window then beeps, says so and empties the field); text::EConvertError when the characters
// are right but make no number that fits (more than 8 significant hex digits, a decimal beyond
// 32 bits or such as "1-2", blanks only): its text names what was converted, the hex digits with
// a leading "$".
std::optional<Fields> FromHexField(std::string_view text);
std::optional<Fields> FromDecField(std::string_view text);
std::optional<Fields> FromBinField(std::string_view text);

} // namespace conversions
