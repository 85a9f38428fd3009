#pragma once
// The RTF reader's state and steps, shared by the files that make it up: RtfReader.cpp reads the
// bytes (groups, control words, pieces), RtfReaderText.cpp does what the words and characters say
// (formatting, font and colour tables, text). Internal to the reader.

#include "text/rtf/CodePages.h"
#include "text/rtf/Rtf.h"
#include "text/rtf/RtfWords.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

constexpr size_t kMaxDepth = 256;     // real files nest a few dozen groups at most
constexpr size_t kMaxWordLength = 32; // longest control word RTF allows
constexpr long long kParamLimit = 2'000'000'000;
constexpr size_t kMaxFontName = 255;
constexpr int kAnsi = -1; // "use the document's code page"

enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable };

// Character formatting and destination: what a group saves on '{' and restores on '}'.
struct State {
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false;
    bool fontSizeGiven = false;
    int color = 0; // index into the colour table
    int font = -1; // -1: the default font
    int codePage = kAnsi;
    int fontSize = 24;
    int unicodeSkip = 1;
};

struct Font {
    int charset = 0;
    std::u16string name;
    bool nameDone = false;
};

struct TableColor {
    Color color;
    bool given = false; // an empty entry is "auto", shown black
};

inline bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

inline bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

class StreamReader::Impl {
public:
    void Feed(std::string_view bytes, bool last);
    void Take(std::vector<rtf::Paragraph>& finished, std::vector<Run>& partial);
    bool Stopped() const { return !error_.empty(); }
    bool Complete() const { return ended_ && error_.empty(); }
    const std::string& Error() const { return error_; }
    std::string FontName() const;
    int FontSize() const { return fontSize_; }

private:
    // The bytes not read yet wait for the next piece: a control word may go on there.
    void Keep();
    static void ShortenHeldWord(std::string& held);

    // After the document's group only blanks and NULs (which some programs append) may follow;
    // anything else is text the reader did not read.
    void CheckTail();

    // Whether the control sequence after the backslash at `at` is in the bytes given so far,
    // with the byte that ends it; at the end of the file whatever is there is all of it.
    bool WholeControl(size_t at) const;

    void Step();
    void Control();
    void ControlSymbol(char c);
    void ControlWord(std::string_view name, bool hasParam, int param);
    void SelectFont(int font);

    // kAnsi stands for the document's code page, which "\\ansicpg" may still set.
    int FontCodePage(int font) const;
    int CodePage() const;

    // Only a raw ';' ends a font name or colour entry; an escaped one is a character.
    void Emit(char16_t ch, bool raw = false);
    void EndFontName();
    Color CurrentColor() const;
    void AppendText(char16_t ch);
    void Paragraph();

    std::string buffer_; // bytes given but not read yet
    std::string_view data_;
    size_t pos_ = 0;
    bool last_ = false;
    bool started_ = false;
    bool stalled_ = false;  // the rest of data_ waits for the next piece
    bool finished_ = false; // the document's group ended
    bool ended_ = false;    // the last piece was given
    size_t binLeft_ = 0;    // bytes of "\\binN" data still to skip
    std::string error_;

    State state_;
    std::vector<State> stack_;
    int pendingSkip_ = 0; // fallback characters still to drop after "\uN"

    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;
    int defaultCodePage_ = kAnsi;
    std::unordered_map<int, Font> fonts_;
    Font* fontEntry_ = nullptr; // the font table entry being read
    std::vector<TableColor> colors_;
    TableColor pendingColor_;
    std::vector<rtf::Paragraph> paragraphs_;
    rtf::Paragraph current_;
    bool sawText_ = false;
    std::u16string fontName_;
    int fontSize_ = 0;
};

} // namespace rtf
