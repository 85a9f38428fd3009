/*
 * Builds the message in one pass over the text, trying the short escapes before the general hex
 * case.
 */
#include "cli/RejectedLine.h"

namespace cli {

std::string RejectedLine(std::string_view reason, uint64_t number, std::string_view text) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string message(reason);
    message += " Input line " + std::to_string(number) + ": \"";
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte such as 0xE9 could be negative and
        // index outside Digits. As unsigned it gives \xE9.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            message += '\\';
            message += c;
        } else if (c == '\t') {
            message += "\\t";
        } else if (c == '\r') {
            message += "\\r";
        } else if (byte < 0x20 || byte >= 0x7F) {
            message += "\\x";
            message += Digits[byte >> 4];
            message += Digits[byte & 0x0F];
        } else {
            message += c;
        }
    }
    message += '"';
    return message;
}

} // namespace cli
