#include "text/LogTextReader.h"

#include <algorithm>
#include <vector>

namespace text {

// The line being read, kept until it ends or grows past LongestLine, then moved into the store
// with its break: where a long line is cut does not depend on where the pieces end.
class LogTextReader::Lines {
public:
    Lines(LineStore& store, std::size_t limit, std::size_t lines)
        : store_(store), limit_(limit), maxLines_(lines) {}

    // Text in one style; its breaks end lines, each in that style.
    void Add(std::u16string_view text, LineStore::StyleId style) {
        while (true) {
            const std::size_t end = richtext::FindBreak(text);
            Append(text.substr(0, end), style);
            if (end == text.size())
                return;
            Break(style);
            text.remove_prefix(end + richtext::BreakLength(text, end));
        }
    }

    void Break(LineStore::StyleId style) { Emit(line_.size(), true, style); }
    // The last line, which has no break; then what is kept is brought within the limits.
    void Finish() {
        if (!line_.empty())
            Emit(line_.size(), false, 0);
        Trim(limit_, maxLines_);
    }
    bool Cut() const { return cut_; }
    void Clear() {
        store_.Clear();
        line_.clear();
        runs_.clear();
        cost_ = 0;
        lines_ = 0;
        cut_ = false;
    }

private:
    void Append(std::u16string_view piece, LineStore::StyleId style) {
        while (!piece.empty()) {
            if (line_.size() == LongestLine)
                CutLine();
            const std::size_t take = std::min(piece.size(), LongestLine - line_.size());
            const int from = int(line_.size());
            line_.append(piece.substr(0, take));
            if (!runs_.empty() && runs_.back().style == style)
                runs_.back().to = int(line_.size());
            else
                runs_.push_back({from, int(line_.size()), style});
            piece.remove_prefix(take);
        }
    }

    // After a space near the end where there is one, so hex pairs and words stay whole.
    void CutLine() {
        const std::size_t cut = richtext::CutAfterSpace(line_, LongestLine);
        Emit(cut, true, StyleBefore(cut));
    }

    LineStore::StyleId StyleBefore(std::size_t column) const {
        for (const LineStore::Run& run : runs_)
            if (std::size_t(run.to) >= column)
                return run.style;
        return 0;
    }

    static std::size_t CostOf(std::size_t characters) { return 2 * characters + LineCost; }
    // More than an eighth over the limit (which may be the largest number there is).
    static bool WellOver(std::size_t value, std::size_t limit) {
        return value > limit && value - limit > limit / 8;
    }

    // Removes the oldest lines until what is kept is within `limit` and `lines`.
    void Trim(std::size_t limit, std::size_t lines) {
        if (cost_ <= limit && lines_ <= lines)
            return;
        cut_ = true;
        int first = 0;
        while (lines_ > 0 && (cost_ > limit || lines_ > lines)) {
            // Every line kept but the last has its break.
            const bool last = first + 1 == store_.LineCount();
            cost_ -= CostOf(std::size_t(store_.LineLength(first)) + (last ? 0 : 1));
            --lines_;
            ++first;
        }
        if (first + 1 >= store_.LineCount())
            store_.Clear();
        else
            store_.RemoveLinesBefore(first);
    }

    // Moves the line's first `count` characters into the store, with a break after them.
    void Emit(std::size_t count, bool withBreak, LineStore::StyleId breakStyle) {
        cost_ += CostOf(count + (withBreak ? 1 : 0));
        ++lines_;
        piece_.text.assign(line_, 0, count);
        piece_.runs.clear();
        for (const LineStore::Run& run : runs_)
            if (run.from < int(count))
                piece_.runs.push_back({run.from, std::min(run.to, int(count)), run.style});
        if (withBreak) {
            piece_.text += u'\n';
            piece_.runs.push_back({int(count), int(count) + 1, breakStyle});
        }
        store_.Insert(store_.TextLength(), piece_);
        line_.erase(0, count);
        std::size_t kept = 0;
        for (const LineStore::Run& run : runs_)
            if (run.to > int(count))
                runs_[kept++] = {std::max(run.from - int(count), 0), run.to - int(count),
                                 run.style};
        runs_.resize(kept);
        if (WellOver(cost_, limit_) || WellOver(lines_, maxLines_))
            Trim(limit_, maxLines_);
    }

    LineStore& store_;
    std::size_t limit_;
    std::size_t maxLines_;
    std::size_t cost_ = 0;  // of the lines in the store
    std::size_t lines_ = 0; // in the store, the empty one after a last break not counted
    bool cut_ = false;
    std::u16string line_;
    std::vector<LineStore::Run> runs_; // cover line_ exactly
    LineStore::Piece piece_;           // the line Emit moves into the store; kept for its room
};

LogTextReader::LogTextReader(LineStore& into, bool asRtf, std::size_t limit, std::size_t lines)
    : store_(into), asRtf_(asRtf), lines_(std::make_unique<Lines>(into, limit, lines)) {
    if (asRtf_)
        rtf_ = std::make_unique<rtf::StreamReader>();
}

LogTextReader::~LogTextReader() = default;

bool LogTextReader::Feed(std::string_view bytes, bool last) {
    if (Done())
        return true;
    if (asRtf_) {
        FeedRtf(bytes, last);
        return true;
    }
    bool again = false;
    FeedPlain(bytes, last, again);
    return !again;
}

bool LogTextReader::Done() const {
    return ended_;
}

LogTextReader::Outcome LogTextReader::Result() const {
    if (!error_.empty())
        return Outcome::Damaged;
    return lines_->Cut() ? Outcome::Cut : Outcome::Whole;
}

const std::string& LogTextReader::Error() const {
    return error_;
}

// A paragraph's break goes in only once text follows it, so the break of the last paragraph
// makes no empty line, as in the document Read gives.
void LogTextReader::FeedRtf(std::string_view bytes, bool last) {
    rtf_->Feed(bytes, last);
    std::vector<rtf::Paragraph> finished;
    std::vector<rtf::Run> partial;
    rtf_->Take(finished, partial);
    LineStore::StyleId style = 0;
    CharStyle previous;
    bool interned = false;
    const auto text = [&](const rtf::Run& run) {
        CharStyle wanted;
        wanted.color = MakeColorRef(run.color.r, run.color.g, run.color.b);
        wanted.bold = run.bold;
        wanted.italic = run.italic;
        wanted.underline = run.underline;
        if (!interned || !(wanted == previous)) {
            style = store_.Intern(wanted);
            previous = wanted;
            interned = true;
        }
        if (pendingBreak_) {
            lines_->Break(0);
            pendingBreak_ = false;
        }
        lines_->Add(run.text, style);
    };
    for (const rtf::Paragraph& paragraph : finished) {
        for (const rtf::Run& run : paragraph.runs)
            text(run);
        if (pendingBreak_)
            lines_->Break(0);
        pendingBreak_ = true;
    }
    for (const rtf::Run& run : partial)
        text(run);
    if (last || rtf_->Stopped()) {
        lines_->Finish();
        ended_ = true;
        error_ = rtf_->Complete() ? std::string() : rtf_->Error();
    }
}

void LogTextReader::FeedPlain(std::string_view bytes, bool last, bool& again) {
    std::string joined;
    std::string_view data = bytes;
    if (!held_.empty()) {
        joined = held_;
        joined += bytes;
        data = joined;
        held_.clear();
    }
    if (utf8_ && !started_) {
        if (data.size() < richtext::Utf8ByteOrderMark.size() && !last &&
            richtext::Utf8ByteOrderMark.starts_with(data)) {
            held_ = data;
            return;
        }
        started_ = true;
        if (data.starts_with(richtext::Utf8ByteOrderMark)) {
            data.remove_prefix(richtext::Utf8ByteOrderMark.size());
            nonAscii_ = true;
        }
    }
    std::u16string text;
    text.reserve(data.size() + 1);
    if (heldReturn_)
        text += u'\r';
    heldReturn_ = false;
    if (utf8_) {
        bool cut = false;
        const std::size_t used = richtext::DecodeUtf8Prefix(data, text, cut, nonAscii_);
        if (used < data.size()) {
            if (cut && !last) {
                held_ = data.substr(used);
            } else if (nonAscii_) {
                // Characters read as UTF-8 would read otherwise one byte each: start again.
                lines_->Clear();
                utf8_ = false;
                held_.clear();
                again = true;
                return;
            } else {
                // Only ASCII so far, which reads the same either way.
                utf8_ = false;
                richtext::AppendLatin1(data.substr(used), text);
            }
        }
    } else {
        richtext::AppendLatin1(data, text);
    }
    if (!last && !text.empty() && text.back() == u'\r') {
        text.pop_back();
        heldReturn_ = true;
    }
    lines_->Add(text, 0);
    if (last) {
        lines_->Finish();
        ended_ = true;
    }
}

} // namespace text
