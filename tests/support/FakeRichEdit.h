/*
 * Keeps the text and the attributes as two parallel sequences, one Attr per UTF-16 unit, breaks
 * included, so an edit has to change both by the same amount. Line numbers and columns come from a
 * list of line starts that edits empty and the next query rebuilds. Edits work at the selection
 * held in anchor_ and pos_, then tell the observer where text was removed and added. Loading
 * replaces the whole content and puts the caret at 0, while saving walks both sequences to write
 * UTF-8 or RTF.
 */
#pragma once
// An in-memory IRichEdit for engine tests: the text with per-character colour and style, caret,
// selection, focus and the file forms, following the same rules as the Qt widget (the shared
// behaviour is tested over both). Tests that use it link ombrixa_rtf.

#include "text/RichEditApi.h"
#include "text/rtf/Rtf.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class FakeRichEdit : public text::IRichEdit {
public:
    struct Attr {
        text::ColorRef color = 0;
        bool bold = false, italic = false, underline = false;
        std::string font;
        friend bool operator==(const Attr&, const Attr&) = default;
    };

    // Test controls.
    bool focused = false;
    text::ColorRef background = 0xFFFFFF;

    // Throws std::out_of_range for a position outside the text; TextLength() is already outside,
    // since no character stands there.
    const Attr& AttrAt(int position) const { return attrs_.at(std::size_t(position)); }
    text::ColorRef ColorAt(int position) const { return AttrAt(position).color; }
    const Attr& InsertionAttr() const { return insert_; }

    void MoveCaretToEnd() override { SetCaretPosition(TextLength()); }
    void SetCaretPosition(int position) override { Select(position, 0); }
    int CaretPosition() const override { return pos_; }
    int CaretLine() const override { return LineOf(pos_); }
    int CaretColumn() const override { return pos_ - LineStart(CaretLine()); }
    // The anchor stays at from and the caret goes to the far end, so a negative length selects
    // backwards.
    void Select(int from, int length) override {
        anchor_ = Clamp(from);
        // The sum is taken in 64 bits because a huge length would overflow int: anchor 5 with
        // length 0x7FFFFFFF is first capped, then clamped to the text's end.
        pos_ = Clamp(int(std::min<long long>(0x7FFFFFFF, (long long)anchor_ + length)));
        // New text takes the look of the character before the caret, or the defaults at position
        // 0. A colour or font set for insertion is therefore lost when the caret is set again,
        // even to the same place.
        insert_ = pos_ > 0 ? attrs_[std::size_t(pos_ - 1)] : Attr{};
    }
    bool HasSelection() const override { return anchor_ != pos_; }
    int SelectionStart() const override { return std::min(anchor_, pos_); }
    int SelectionLength() const override { return std::abs(pos_ - anchor_); }
    std::u16string SelectedText() const override {
        return text_.substr(std::size_t(SelectionStart()), std::size_t(SelectionLength()));
    }
    void SetSelectionColor(text::ColorRef color) override {
        if (!HasSelection()) {
            insert_.color = color;
            return;
        }
        for (int i = SelectionStart(); i < SelectionStart() + SelectionLength(); ++i)
            attrs_[std::size_t(i)].color = color;
        // Recolouring moves no text, so removed and added are equal: three characters at 4 are
        // reported as (4, 3, 3).
        Report(SelectionStart(), SelectionLength(), SelectionLength());
    }

    void SetInsertionColor(text::ColorRef color) override {
        ForInsertion([&](Attr& a) { a.color = color; });
    }
    void SetInsertionFont(std::string_view name, bool bold, bool italic, bool underline) override {
        ForInsertion([&](Attr& a) {
            a.font = std::string(name);
            a.bold = bold;
            a.italic = italic;
            a.underline = underline;
        });
    }
    void InsertAtCaret(std::u16string_view text) override {
        const int from = SelectionStart();
        // Replacing a selection sends two reports: three characters at 4 replaced by two give (4,
        // 3, 0), then (4, 0, 2).
        Erase(from, from + SelectionLength());
        const int line = LineOf(from);
        const int lineEnd = line + 1 < LineCount() ? LineStart(line + 1) - 1 : TextLength();
        std::u16string add = text::richtext::PrepareInsert(
            text, std::size_t(lineEnd - LineStart(line)), from == lineEnd);
        std::replace(add.begin(), add.end(), u'\n', u'\r');
        text_.insert(std::size_t(from), add);
        attrs_.insert(attrs_.begin() + from, add.size(), insert_);
        anchor_ = pos_ = from + int(add.size());
        // Must come before the report, or an observer asking for lines would get the old starts.
        lines_.clear();
        Report(from, 0, int(add.size()));
    }

    int LineCount() const override { return int(Starts().size()); }
    int LineStart(int line) const override {
        if (line < 0)
            return 0;
        // A line past the last one gives the text's end.
        return line < LineCount() ? Starts()[std::size_t(line)] : TextLength();
    }
    std::u16string LineText(int line) const override {
        if (line < 0 || line >= LineCount())
            return {};
        const int start = LineStart(line);
        const int end = line + 1 < LineCount() ? LineStart(line + 1) - 1 : TextLength();
        return text_.substr(std::size_t(start), std::size_t(end - start));
    }
    int TextLength() const override { return int(text_.size()); }
    std::u16string Text() const override { return text_; }
    // The ends may come in either order and may lie outside the text. The insertion attributes
    // stay as they were, unlike after Select.
    void DeleteRange(int from, int to) override {
        from = Clamp(from);
        to = Clamp(to);
        if (from > to)
            std::swap(from, to);
        Erase(from, to);
        anchor_ = pos_ = from;
    }
    void Clear() override { DeleteRange(0, TextLength()); }
    void SetChangeObserver(ChangeObserver observer) override { observer_ = std::move(observer); }

    bool HasFocus() const override { return focused; }
    void SetBackgroundColor(text::ColorRef color) override { background = color; }
    bool WordWrap() const override { return wrap_; }
    void SetWordWrap(bool wrap) override { wrap_ = wrap; }

    std::string SaveToBytes() const override {
        if (plain_) {
            std::u16string text = text_;
            std::replace(text.begin(), text.end(), u'\r', u'\n');
            return text::richtext::EncodeUtf8(text);
        }
        rtf::Document doc;
        doc.paragraphs.emplace_back();
        // Each break opens a new paragraph, so n breaks give n + 1 paragraphs and empty text gives
        // one. A break's own attributes are not saved.
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (text_[i] == u'\r') {
                doc.paragraphs.emplace_back();
                continue;
            }
            const Attr& a = attrs_[i];
            auto& runs = doc.paragraphs.back().runs;
            rtf::Color c{text::RedOf(a.color), text::GreenOf(a.color), text::BlueOf(a.color)};
            // Neighbours that share colour and style join one run: two red letters and a blue one
            // make two runs. The font is neither compared nor written, so a change of font alone
            // starts no new run.
            if (runs.empty() || !(runs.back().color == c) || runs.back().bold != a.bold ||
                runs.back().italic != a.italic || runs.back().underline != a.underline)
                runs.push_back({{}, c, a.bold, a.italic, a.underline});
            runs.back().text += text_[i];
        }
        return rtf::Write(doc);
    }
    bool LoadFromBytes(std::string_view bytes, bool asRtf) override {
        const int before = TextLength();
        text_.clear();
        attrs_.clear();
        bool complete = true;
        if (asRtf) {
            rtf::ReadResult read = rtf::Read(bytes);
            // An incomplete read still replaces the content with whatever was read; only the
            // return value tells.
            complete = read.complete;
            for (std::size_t p = 0; p < read.document.paragraphs.size(); ++p) {
                // Breaks go between paragraphs only, so three paragraphs give two breaks, the
                // reverse of saving.
                if (p > 0) {
                    text_ += u'\r';
                    attrs_.emplace_back();
                }
                for (const rtf::Run& run : read.document.paragraphs[p].runs) {
                    Attr a{text::MakeColorRef(run.color.r, run.color.g, run.color.b),
                           run.bold,
                           run.italic,
                           run.underline,
                           {}};
                    text_ += run.text;
                    attrs_.insert(attrs_.end(), run.text.size(), a);
                }
            }
        } else {
            std::u16string text = text::richtext::DecodePlainText(bytes);
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The CR of a CR LF pair is skipped and the LF becomes the break, so "a\r\nb"
                // loads as "a\rb", with one break.
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    continue;
                text_ += text::richtext::IsBreak(text[i]) ? u'\r' : text[i];
            }
            attrs_.assign(text_.size(), Attr{});
        }
        lines_.clear();
        Report(0, before, TextLength());
        Select(0, 0);
        return complete;
    }
    bool PlainTextMode() const override { return plain_; }
    // Affects saving only; loading goes by its asRtf argument.
    void SetPlainTextMode(bool on) override { plain_ = on; }

private:
    // Insertion attributes change, and with them the selected text, as in a rich-edit control.
    template <typename F> void ForInsertion(F change) {
        // Without a selection the loop below runs zero times and only insert_ changes. The
        // observer is not told in either case.
        change(insert_);
        for (int i = SelectionStart(); i < SelectionStart() + SelectionLength(); ++i)
            change(attrs_[std::size_t(i)]);
    }
    int Clamp(int position) const { return std::clamp(position, 0, TextLength()); }
    // Needs 0 <= from <= to <= TextLength(). It leaves anchor_ and pos_ alone, so callers set them
    // afterwards. An empty range sends no report.
    void Erase(int from, int to) {
        text_.erase(std::size_t(from), std::size_t(to - from));
        attrs_.erase(attrs_.begin() + from, attrs_.begin() + to);
        lines_.clear();
        if (to > from)
            Report(from, to - from, 0);
    }
    void Report(int position, int removed, int added) {
        if (observer_)
            observer_(position, removed, added);
    }
    const std::vector<int>& Starts() const {
        // Empty means out of date, never "no lines": a built list holds at least the 0, so empty
        // text counts as one line.
        if (lines_.empty()) {
            lines_.push_back(0);
            for (std::size_t i = 0; i < text_.size(); ++i)
                if (text_[i] == u'\r')
                    lines_.push_back(int(i + 1));
        }
        return lines_;
    }
    int LineOf(int position) const {
        const auto& s = Starts();
        return int(std::upper_bound(s.begin(), s.end(), position) - s.begin()) - 1;
    }

    std::u16string text_; // a break between lines is '\r'
    std::vector<Attr> attrs_;
    mutable std::vector<int> lines_; // line starts, rebuilt after a change
    // The selection's fixed end and the caret; equal when nothing is selected.
    int anchor_ = 0, pos_ = 0;
    Attr insert_;
    bool wrap_ = false, plain_ = false;
    ChangeObserver observer_;
};

} // namespace testsupport
