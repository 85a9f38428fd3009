#pragma once
// What the send window's checksum button does to the send editor: the data of the caret line
// (or the selection) is written back in black and the chosen checksum or line-end suffix in blue
// behind it. On the editor interface, without Qt, so it is tested on the fake editor.
//
// Threads: GUI thread only, like the editor.

#include "text/RichEditApi.h"

#include <cstdint>
#include <string>
#include <string_view>

// The two colours of a checksummed frame (0x00BBGGRR).
inline constexpr text::ColorRef ChecksumDataColor = 0x000000;
inline constexpr text::ColorRef ChecksumColor = 0xFF0000;
inline constexpr std::string_view ChecksumFont = "Courier New";
inline constexpr const char* ChecksumNotHexText = "The data is not hexadecimal format.";

// The selected text, or else the caret's line, without blanks and control characters at either
// end.
std::u16string ChecksumDataText(const text::IRichEdit& edit);

// Applies checksum kind `kind` to the caret line or the selection. False, with the editor
// unchanged, when the kind needs hexadecimal data and the data is not.
bool ApplyChecksum(text::IRichEdit& edit, uint32_t kind);

// Writes data in black and suffix in blue (both regular "Courier New") over the selection; the
// caret ends behind the suffix. Where the selection already holds data between blanks, only the
// blanks go and the data is recoloured in place, so the user's undo steps for typing it stay.
void ReplaceWithChecksum(text::IRichEdit& edit, std::u16string_view data,
                         std::u16string_view suffix);
