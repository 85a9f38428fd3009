// Reads the text, colours and bold/italic/underline of an RTF file, whatever program wrote
// it. Everything else (layout, pictures, tables of styles, metadata) is skipped.
//
// Hostile input is expected: the reader makes one pass over the bytes, each byte costs
// bounded work, group nesting is capped, numeric parameters saturate, and "\binN" or "\ucN"
// can only skip bytes that are really there. Memory stays proportional to the input.
#include "text/rtf/RtfReaderImpl.h"

#include <algorithm>

namespace rtf {

void StreamReader::Impl::Feed(std::string_view bytes, bool last) {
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

void StreamReader::Impl::Take(std::vector<rtf::Paragraph>& finished, std::vector<Run>& partial) {
    finished = std::move(paragraphs_);
    paragraphs_.clear();
    partial = std::move(current_.runs);
    current_.runs.clear();
}

std::string StreamReader::Impl::FontName() const {
    return fontName_.empty() ? std::string() : Utf16ToUtf8(fontName_);
}

// The bytes not read yet wait for the next piece: a control word may go on there.
void StreamReader::Impl::Keep() {
    if (finished_ || !error_.empty()) {
        buffer_.clear();
        return;
    }
    std::string rest(data_.substr(pos_));
    if (stalled_)
        ShortenHeldWord(rest);
    buffer_.swap(rest);
}

// `held` is a control word the piece cut off: a backslash, letters, a '-' and digits. Only its
// first kMaxWordLength letters name it and its parameter saturates at kParamLimit, so a word of
// any length is held in a few bytes that read the same, and a long one is not gone over and
// copied again with every piece that adds to it.
void StreamReader::Impl::ShortenHeldWord(std::string& held) {
    size_t letters = 1;
    while (letters < held.size() && IsLetter(held[letters]))
        ++letters;
    if (letters == 1)
        return; // a control symbol such as "\'h": a few bytes at most
    const size_t digits = letters < held.size() && held[letters] == '-' ? letters + 1 : letters;
    // Leading zeros add nothing, though one stays to show there is a parameter; past its first
    // eleven digits a number without them is beyond kParamLimit, whatever follows.
    size_t zeros = digits;
    while (zeros + 1 < held.size() && held[zeros] == '0')
        ++zeros;
    constexpr size_t kSaturatingDigits = 11;
    held.erase(zeros + std::min(held.size() - zeros, kSaturatingDigits));
    held.erase(digits, zeros - digits);
    const size_t name = std::min(letters, 1 + kMaxWordLength);
    held.erase(name, letters - name);
}

// After the document's group only blanks and NULs (which some programs append) may follow;
// anything else is text the reader did not read.
void StreamReader::Impl::CheckTail() {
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
bool StreamReader::Impl::WholeControl(size_t at) const {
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

void StreamReader::Impl::Step() {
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

void StreamReader::Impl::Control() {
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
    const std::string_view name = data_.substr(start, std::min(pos_ - start, kMaxWordLength));
    bool hasParam = false;
    bool negative = false;
    long long param = 0;
    if (pos_ + 1 < data_.size() && data_[pos_] == '-' && IsDigit(data_[pos_ + 1])) {
        negative = true;
        ++pos_;
    }
    while (pos_ < data_.size() && IsDigit(data_[pos_])) {
        hasParam = true;
        param = std::min(param * 10 + (data_[pos_] - '0'), kParamLimit);
        ++pos_;
    }
    if (pos_ < data_.size() && data_[pos_] == ' ')
        ++pos_;
    ControlWord(name, hasParam, int(negative ? -param : param));
}

void StreamReader::Impl::ControlSymbol(char c) {
    switch (c) {
    case '\\':
    case '{':
    case '}':
        Emit(char16_t(c));
        return;
    case '\'': {
        // A broken escape (fewer than two hex digits) is dropped, digits included.
        int byte = 0, digits = 0;
        while (digits < 2 && pos_ < data_.size() && IsHexDigit(data_[pos_])) {
            byte = byte * 16 + HexValue(data_[pos_++]);
            ++digits;
        }
        if (digits == 2)
            Emit(DecodeByte(CodePage(), uint8_t(byte)));
        return;
    }
    case '*':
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
        pendingSkip_ = 0;
        Paragraph();
        return;
    default: // index marks and the like: no text
        return;
    }
}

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
