#pragma once
// The control words the RTF reader knows, and what each of them does. Internal to the reader.

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace rtf {

enum class Word : uint8_t {
    Unknown,
    Skip, // destinations whose content is not document text
    FontTable,
    ColorTable,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    Font,
    FontCharset,
    FontSize,
    ColorIndex,
    Red,
    Green,
    Blue,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    Plain,
    Par,
    Tab,
    Unicode,
    UnicodeSkip,
    Bin,
    Char, // a named character such as \emdash
};

struct WordInfo {
    Word word;
    char16_t ch = 0;
};

// Every known word by its name; built once, read-only afterwards (any thread).
const std::unordered_map<std::string_view, WordInfo>& Words();

} // namespace rtf
