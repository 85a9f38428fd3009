// Reads the text, colours and bold/italic/underline of an RTF file, whatever program wrote
// it. Everything else (layout, pictures, tables of styles, metadata) is skipped.
//
// Hostile input is expected: the reader makes one pass over the bytes, each byte costs
// bounded work, group nesting is capped, numeric parameters saturate, and "\binN" or "\ucN"
// can only skip bytes that are really there. Memory stays proportional to the input.
#include "platform/rtf/CodePages.h"
#include "platform/rtf/Rtf.h"
#include "platform/rtf/RtfWords.h"

#include <algorithm>
#include <unordered_map>

namespace rtf {

namespace {

// Turns RTF bytes into paragraphs of attributed runs. Reader::Read calls Step until the outermost
// group closes, an error is set or the bytes run out. Step handles braces and plain bytes itself
// and passes what follows a backslash to Control, which parses it for ControlSymbol or
// ControlWord. These change the current state, which braces save and restore as a whole, or
// produce characters. All characters meet in Emit, which drops fallback text and routes the rest
// by destination. The font and colour tables are not part of the saved state, so entries stay
// known after their group closes.
constexpr size_t kMaxDepth = 256;     // real files nest a few dozen groups at most
constexpr size_t kMaxWordLength = 32; // longest control word RTF allows
// Lies below the largest 32-bit int, so a saturated parameter of either sign still converts to
// int. The sum is built in long long, where ten times this limit plus a digit cannot overflow.
constexpr long long kParamLimit = 2'000'000'000;
constexpr size_t kMaxFontName = 255;
constexpr int kAnsi = -1; // "use the document's code page"

// Where the characters of the current group go. A nested group inherits it and no control word
// sets it back to Text, so everything inside a skipped group stays skipped until the closing brace
// restores the outer state.
enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable };

// Character formatting and destination: what a group saves on '{' and restores on '}'.
struct State {
    Dest dest = Dest::Text;
    bool bold = false, italic = false, underline = false;
    // Tells a size set by the file from the default of 24, so that only a size from "\fs" reaches
    // the result.
    bool fontSizeGiven = false;
    int color = 0; // index into the colour table
    int font = -1; // -1: the default font
    // Looked up when the font is selected. It may stay kAnsi, which CodePage() resolves for each
    // byte it decodes.
    int codePage = kAnsi;
    int fontSize = 24;
    int unicodeSkip = 1;
};

// Once nameDone is set it stays set, so a second table entry with the same number keeps the first
// name and can change only the charset.
struct Font {
    int charset = 0;
    std::u16string name;
    bool nameDone = false;
};

struct TableColor {
    Color color;
    bool given = false; // an empty entry is "auto", shown black
};

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsHexDigit accepts. Setting bit 0x20 folds letters to lower case: 'B'
// (0x42) becomes 'b' (0x62), and 98 - 97 + 10 gives 11.
int HexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

class StreamReader::Impl {
public:
    void Feed(std::string_view bytes, bool last) {
        std::string_view data = bytes;
        if (!buffer_.empty()) {
            buffer_.append(bytes);
            data = buffer_;
        }
        data_ = data;
        pos_ = 0;
        last_ = last;
        stalled_ = false;
        if (!started_ && error_.empty()) {
            if (data_.size() < 5 && !last_) {
                Keep();
                return;
            }
            started_ = true;
            if (data_.substr(0, 5) != "{\\rtf")
                error_ = "Not an RTF file";
        }
        while (pos_ < data_.size() && !finished_ && error_.empty() && !stalled_)
            Step();
        if (finished_ && error_.empty())
            CheckTail();
        Keep();
        if (last_) {
            if (error_.empty() && !finished_)
                error_ = "Unexpected end of file";
            ended_ = true;
        }
    }

    void Take(std::vector<rtf::Paragraph>& finished, std::vector<Run>& partial) {
        finished = std::move(paragraphs_);
        paragraphs_.clear();
        partial = std::move(current_.runs);
        current_.runs.clear();
    }

    bool Stopped() const { return !error_.empty(); }
    bool Complete() const { return ended_ && error_.empty(); }
    const std::string& Error() const { return error_; }
    std::string FontName() const {
        return fontName_.empty() ? std::string() : Utf16ToUtf8(fontName_);
    }
    int FontSize() const { return fontSize_; }

private:
    // The bytes not read yet wait for the next piece: a control word may go on there.
    void Keep() {
        if (finished_ || !error_.empty()) {
            buffer_.clear();
            return;
        }
        std::string rest(data_.substr(pos_));
        buffer_.swap(rest);
    }

    // After the document's group only blanks and NULs (which some programs append) may follow;
    // anything else is text the reader did not read.
    void CheckTail() {
        for (; pos_ < data_.size(); ++pos_) {
            const char c = data_[pos_];
            if (c != ' ' && c != '\r' && c != '\n' && c != '\t' && c != '\0') {
                error_ = "Data after the end of the document";
                return;
            }
        }
    }

    // Whether the control sequence after the backslash at `at` is in the bytes given so far,
    // with the byte that ends it; at the end of the file whatever is there is all of it.
    bool WholeControl(size_t at) const {
        if (last_)
            return true;
        const size_t size = data_.size();
        if (at >= size)
            return false;
        if (!IsLetter(data_[at]))
            return data_[at] != '\'' || size - at >= 3;
        while (at < size && IsLetter(data_[at]))
            ++at;
        if (at < size && data_[at] == '-')
            ++at;
        while (at < size && IsDigit(data_[at]))
            ++at;
        return at < size;
    }

private:
    void Step() {
        if (binLeft_ > 0) {
            const size_t skipped = std::min(binLeft_, data_.size() - pos_);
            pos_ += skipped;
            binLeft_ -= skipped;
            return;
        }
        const char c = data_[pos_];
        switch (c) {
        case '{':
            ++pos_;
            pendingSkip_ = 0;
            if (stack_.size() >= kMaxDepth) {
                error_ = "Groups nested too deeply";
                return;
            }
            stack_.push_back(state_);
            return;
        case '}':
            ++pos_;
            pendingSkip_ = 0;
            if (state_.dest == Dest::FontTable)
                EndFontName();
            state_ = stack_.back();
            stack_.pop_back();
            finished_ = stack_.empty(); // bytes after the document's group are not read
            return;
        case '\\':
            if (!WholeControl(pos_ + 1)) {
                stalled_ = true;
                return;
            }
            ++pos_;
            Control();
            return;
        case '\r':
        case '\n':
            ++pos_;
            return;
        default:
            ++pos_;
            Emit(DecodeByte(CodePage(), uint8_t(c)), true);
            return;
        }
    }

    void Control() {
        if (pos_ >= data_.size())
            return;
        const char c = data_[pos_];
        if (!IsLetter(c)) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const size_t start = pos_;
        while (pos_ < data_.size() && IsLetter(data_[pos_]))
            ++pos_;
        // The whole word is consumed even when the name is cut. A cut name has 32 letters, longer
        // than any key in Words(), so it reads as unknown.
        const std::string_view name = data_.substr(start, std::min(pos_ - start, kMaxWordLength));
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // A '-' belongs to the word only when a digit follows; otherwise it stays in the input and
        // is read as text.
        if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        while (pos_ < data_.size() && IsDigit(data_[pos_])) {
            hasParam = true;
            param = std::min(param * 10 + (data_[pos_] - '0'), kParamLimit);
            ++pos_;
        }
        // One space ends the control word and is not text; a second one is. In "\b  x" the text is
        // " x".
        if (pos_ < data_.size() && data_[pos_] == ' ')
            ++pos_;
        ControlWord(name, hasParam, int(negative ? -param : param));
    }

    void ControlSymbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Emit(char16_t(c));
            return;
        case '\'': {
            // A broken escape (fewer than two hex digits) is dropped, digits included.
            int byte = 0, digits = 0;
            // Takes two digits at most: "\'e9a" is byte 0xE9 followed by the letter a.
            while (digits < 2 && pos_ < data_.size() && IsHexDigit(data_[pos_])) {
                byte = byte * 16 + HexValue(data_[pos_++]);
                ++digits;
            }
            if (digits == 2)
                Emit(DecodeByte(CodePage(), uint8_t(byte)));
            return;
        }
        case '*':
            // Drops the rest of the group whatever word comes next, since the font and colour
            // table words take effect only while dest is Text.
            state_.dest = Dest::Skip;
            return;
        case '~':
            Emit(0x00A0);
            return;
        case '_':
            Emit(0x2011);
            return;
        case '-': // optional hyphen: the soft hyphen character, as other programs write it
            Emit(0x00AD);
            return;
        case '\r':
        case '\n':
            // A backslash before a line break acts as "\par". For "\r\n" the '\r' ends the
            // paragraph here and Step then ignores the '\n', so only one paragraph results.
            pendingSkip_ = 0;
            Paragraph();
            return;
        default: // index marks and the like: no text
            return;
        }
    }

    void ControlWord(std::string_view name, bool hasParam, int param) {
        const auto& words = Words();
        const auto found = words.find(name);
        const WordInfo info = found == words.end() ? WordInfo{Word::Unknown} : found->second;
        if (info.word == Word::Bin) {
            // Binary data is raw bytes: braces in it are not groups.
            binLeft_ = size_t(std::max(param, 0));
            if (pendingSkip_ > 0)
                --pendingSkip_;
            return;
        }
        // The fallback text after "\uN" is plain characters; a control word ends it.
        pendingSkip_ = 0;
        const bool on = !hasParam || param != 0;
        switch (info.word) {
        case Word::Unknown:
        case Word::Bin:
            return;
        case Word::Skip:
            state_.dest = Dest::Skip;
            return;
        case Word::FontTable:
            if (state_.dest == Dest::Text)
                state_.dest = Dest::FontTable;
            return;
        case Word::ColorTable:
            if (state_.dest == Dest::Text) {
                state_.dest = Dest::ColorTable;
                pendingColor_ = {};
            }
            return;
        case Word::Ansi:
            ansiCodePage_ = 1252;
            return;
        case Word::Mac:
            ansiCodePage_ = 10000;
            return;
        case Word::Pc:
            ansiCodePage_ = 437;
            return;
        case Word::Pca:
            ansiCodePage_ = 850;
            return;
        case Word::AnsiCodePage:
            ansiCodePage_ = param;
            return;
        case Word::DefaultFont:
            defaultFont_ = param;
            defaultCodePage_ = FontCodePage(param);
            return;
        case Word::Font:
            if (state_.dest == Dest::FontTable) {
                EndFontName();
                fontEntry_ = &fonts_[param];
            } else {
                SelectFont(param);
            }
            return;
        case Word::FontCharset:
            if (state_.dest == Dest::FontTable && fontEntry_ != nullptr)
                fontEntry_->charset = param;
            return;
        case Word::FontSize:
            state_.fontSize = param;
            state_.fontSizeGiven = true;
            return;
        case Word::ColorIndex:
            state_.color = param;
            return;
        case Word::Red:
        case Word::Green:
        case Word::Blue:
            if (state_.dest == Dest::ColorTable) {
                const auto value = uint8_t(std::clamp(param, 0, 255));
                Color& c = pendingColor_.color;
                (info.word == Word::Red ? c.r : info.word == Word::Green ? c.g : c.b) = value;
                pendingColor_.given = true;
            }
            return;
        case Word::Bold:
            state_.bold = on;
            return;
        case Word::Italic:
            state_.italic = on;
            return;
        case Word::Underline:
            state_.underline = on;
            return;
        case Word::UnderlineNone:
            state_.underline = false;
            return;
        case Word::Plain:
            state_.bold = state_.italic = state_.underline = false;
            state_.color = 0;
            state_.fontSize = 24;
            state_.fontSizeGiven = false;
            SelectFont(-1);
            return;
        case Word::Par:
            Paragraph();
            return;
        case Word::Tab:
            Emit(u'\t');
            return;
        case Word::Char:
            Emit(info.ch);
            return;
        case Word::Unicode:
            if (!hasParam)
                return;
            // RTF writes units above 32767 negative; anything out of range is not a character.
            Emit(param >= -32768 && param <= 65535 ? char16_t(param < 0 ? param + 65536 : param)
                                                   : char16_t(0xFFFD));
            pendingSkip_ = std::max(state_.unicodeSkip, 0);
            return;
        case Word::UnicodeSkip:
            state_.unicodeSkip = param;
            return;
        }
    }

    void SelectFont(int font) {
        state_.font = font;
        state_.codePage = FontCodePage(font);
    }

    // kAnsi stands for the document's code page, which "\\ansicpg" may still set.
    int FontCodePage(int font) const {
        const auto found = fonts_.find(font);
        return found == fonts_.end() ? kAnsi : CodePageOfCharset(found->second.charset, kAnsi);
    }

    // A font below zero uses the default font's page, which may have become known after the state
    // was set. Inside a font entry the entry's own charset decides, so its name is decoded in that
    // font's code page. kAnsi is resolved last, to the page in force now.
    int CodePage() const {
        int codePage = state_.font < 0 ? defaultCodePage_ : state_.codePage;
        if (state_.dest == Dest::FontTable && fontEntry_ != nullptr)
            codePage = CodePageOfCharset(fontEntry_->charset, kAnsi);
        return codePage == kAnsi ? ansiCodePage_ : codePage;
    }

    // Only a raw ';' ends a font name or colour entry; an escaped one is a character.
    void Emit(char16_t ch, bool raw = false) {
        // Counts characters, not bytes: an escape such as "\'3f" or "\{" arrives here once and
        // uses up one. This comes before the destination check, so fallback text is dropped in
        // font names too.
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        switch (state_.dest) {
        case Dest::Text:
            AppendText(ch);
            return;
        case Dest::Skip:
            return;
        case Dest::FontTable:
            if (fontEntry_ == nullptr || fontEntry_->nameDone)
                return;
            if (raw && ch == u';')
                fontEntry_->nameDone = true;
            else if (fontEntry_->name.size() < kMaxFontName)
                fontEntry_->name += ch;
            return;
        case Dest::ColorTable:
            // Each ';' closes an entry, even an empty one, which keeps the indexes aligned:
            // "{\colortbl ;\red255\green0\blue0;}" stores an entry without a colour at 0 and red
            // at 1, so "\cf1" is red. Other characters are ignored.
            if (raw && ch == u';') {
                colors_.push_back(pendingColor_);
                pendingColor_ = {};
            }
            return;
        }
    }

    // Ends the entry even when its ';' is missing; does nothing to the fonts when none is open.
    // The default font's code page is looked up again because the entry just finished may be that
    // font.
    void EndFontName() {
        if (fontEntry_ != nullptr)
            fontEntry_->nameDone = true;
        fontEntry_ = nullptr;
        defaultCodePage_ = FontCodePage(defaultFont_);
    }

    // Looked up for each character instead of at "\cf", so the state holds just an index. The
    // range check matters because that index comes straight from the file and may be negative or
    // huge.
    Color CurrentColor() const {
        if (state_.color < 0 || size_t(state_.color) >= colors_.size() ||
            !colors_[size_t(state_.color)].given)
            return {};
        return colors_[size_t(state_.color)].color;
    }

    void AppendText(char16_t ch) {
        if (!sawText_) {
            // The document's font is the one its first character is written in.
            sawText_ = true;
            const auto font = fonts_.find(state_.font < 0 ? defaultFont_ : state_.font);
            if (font != fonts_.end())
                fontName_ = font->second.name;
            if (state_.fontSizeGiven)
                fontSize_ = state_.fontSize;
        }
        Run attributes;
        attributes.color = CurrentColor();
        attributes.bold = state_.bold;
        attributes.italic = state_.italic;
        attributes.underline = state_.underline;
        std::vector<Run>& runs = current_.runs;
        // A run grows while the attributes stay equal, so a "\b0" that changes nothing starts no
        // new run. Runs are created only with a character to hold, so none is empty.
        if (runs.empty() || runs.back().color != attributes.color ||
            runs.back().bold != attributes.bold || runs.back().italic != attributes.italic ||
            runs.back().underline != attributes.underline)
            runs.push_back(std::move(attributes));
        runs.back().text += ch;
    }

    // Stores the paragraph even when it is empty, so repeated "\par" words keep their blank lines.
    // Breaks inside skipped groups and tables add nothing.
    void Paragraph() {
        if (state_.dest != Dest::Text)
            return;
        paragraphs_.push_back(std::move(current_));
        // A moved-from vector has no specified content, so it is reset before the next paragraph
        // uses it.
        current_ = {};
    }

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
    // Null between entries; charset words and name characters are then ignored.
    Font* fontEntry_ = nullptr; // the font table entry being read
    std::vector<TableColor> colors_;
    TableColor pendingColor_;

    std::vector<rtf::Paragraph> paragraphs_;
    rtf::Paragraph current_;
    bool sawText_ = false;
    std::u16string fontName_;
    int fontSize_ = 0;
};

StreamReader::StreamReader() : impl_(std::make_unique<Impl>()) {}
StreamReader::~StreamReader() = default;

void StreamReader::Feed(std::string_view bytes, bool last) {
    impl_->Feed(bytes, last);
}

void StreamReader::Take(std::vector<Paragraph>& finished, std::vector<Run>& partial) {
    impl_->Take(finished, partial);
}

bool StreamReader::Stopped() const {
    return impl_->Stopped();
}

bool StreamReader::Complete() const {
    return impl_->Complete();
}

const std::string& StreamReader::Error() const {
    return impl_->Error();
}

std::string StreamReader::FontName() const {
    return impl_->FontName();
}

int StreamReader::FontSizeHalfPoints() const {
    return impl_->FontSize();
}

ReadResult Read(std::string_view data) {
    StreamReader reader;
    reader.Feed(data, true);
    ReadResult result;
    std::vector<Run> partial;
    reader.Take(result.document.paragraphs, partial);
    if (!partial.empty())
        result.document.paragraphs.push_back(Paragraph{std::move(partial)});
    if (std::string font = reader.FontName(); !font.empty())
        result.document.fontName = std::move(font);
    if (reader.FontSizeHalfPoints() > 0)
        result.document.fontSizeHalfPoints = reader.FontSizeHalfPoints();
    result.complete = reader.Complete();
    result.error = reader.Error();
    return result;
}

} // namespace rtf
