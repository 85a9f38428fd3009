// What the control words and characters of an RTF file do: character formatting, the font and
// colour tables, and the text of the paragraphs.
#include "text/rtf/RtfReaderImpl.h"

#include <algorithm>

namespace rtf {

void StreamReader::Impl::ControlWord(std::string_view name, bool hasParam, int param) {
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

void StreamReader::Impl::SelectFont(int font) {
    state_.font = font;
    state_.codePage = FontCodePage(font);
}

// kAnsi stands for the document's code page, which "\\ansicpg" may still set.
int StreamReader::Impl::FontCodePage(int font) const {
    const auto found = fonts_.find(font);
    return found == fonts_.end() ? kAnsi : CodePageOfCharset(found->second.charset, kAnsi);
}

int StreamReader::Impl::CodePage() const {
    int codePage = state_.font < 0 ? defaultCodePage_ : state_.codePage;
    if (state_.dest == Dest::FontTable && fontEntry_ != nullptr)
        codePage = CodePageOfCharset(fontEntry_->charset, kAnsi);
    return codePage == kAnsi ? ansiCodePage_ : codePage;
}

// Only a raw ';' ends a font name or colour entry; an escaped one is a character.
void StreamReader::Impl::Emit(char16_t ch, bool raw) {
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
        if (raw && ch == u';') {
            colors_.push_back(pendingColor_);
            pendingColor_ = {};
        }
        return;
    }
}

void StreamReader::Impl::EndFontName() {
    if (fontEntry_ != nullptr)
        fontEntry_->nameDone = true;
    fontEntry_ = nullptr;
    defaultCodePage_ = FontCodePage(defaultFont_);
}

Color StreamReader::Impl::CurrentColor() const {
    if (state_.color < 0 || size_t(state_.color) >= colors_.size() ||
        !colors_[size_t(state_.color)].given)
        return {};
    return colors_[size_t(state_.color)].color;
}

void StreamReader::Impl::AppendText(char16_t ch) {
    if (!sawText_) {
        // The document's font is the one its first character is written in.
        sawText_ = true;
        const auto font = fonts_.find(state_.font < 0 ? defaultFont_ : state_.font);
        if (font != fonts_.end())
            fontName_ = font->second.name;
        if (state_.fontSizeGiven)
            fontSize_ = state_.fontSize;
    }
    // Checked field by field: a character that goes on the run before it, as nearly all do,
    // costs no new run.
    const Color color = CurrentColor();
    std::vector<Run>& runs = current_.runs;
    if (runs.empty() || runs.back().color != color || runs.back().bold != state_.bold ||
        runs.back().italic != state_.italic || runs.back().underline != state_.underline) {
        Run& run = runs.emplace_back();
        run.color = color;
        run.bold = state_.bold;
        run.italic = state_.italic;
        run.underline = state_.underline;
    }
    runs.back().text += ch;
}

void StreamReader::Impl::Paragraph() {
    if (state_.dest != Dest::Text)
        return;
    paragraphs_.push_back(std::move(current_));
    current_ = {};
}

} // namespace rtf
