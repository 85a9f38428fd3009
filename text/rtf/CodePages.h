#pragma once
// Character set helpers of the RTF reader and writer. Pure functions, callable from any
// thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace rtf {

// The UTF-16 code unit of a byte in Windows code page 1252, 1250, 1251, 437 or 850; any
// other code page reads as Latin-1.
char16_t DecodeByte(int codePage, uint8_t byte);

// The code page text in a font of the given "\fcharset" uses; 0 (Latin-1) for sets not known.
int CodePageOfCharset(int charset, int ansiCodePage);

// UTF-8 <-> UTF-16 for font names; malformed UTF-8 bytes read as Latin-1 and lone
// surrogates become U+FFFD, so neither direction fails.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace rtf
