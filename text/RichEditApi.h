#pragma once
// What the engine needs of a rich-text view (the receive view, the send editor, the search
// output): Qt-free, so the send engine and the traffic pump build and are tested without a GUI.
// The Qt widgets are views/RichEdit and views/TrafficView; tests use tests/support/FakeRichEdit.
//
// Threads: an IRichEdit belongs to the GUI thread; every call is made there.
//
// Positions count characters (UTF-16 units) of the whole text the way a rich-edit control does:
// a line is a paragraph, and each break between two lines counts as one character. An empty
// view has one (empty) line; a text ending in a break has an empty last line.
//
// Insertion attributes (colour, font) are those of the text inserted or typed next at the caret;
// setting them while text is selected changes the selected text too, as in a rich-edit control.
// Moving the caret (MoveCaretToEnd, SetCaretPosition, Select) resets them to the attributes of
// the character before the caret, as a rich-edit control does, so set them after moving.

#include "text/CharSearch.h"
#include "text/rtf/CodePages.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace text {

// A Windows colour value, 0x00BBGGRR: the form the settings record stores.
using ColorRef = uint32_t;

constexpr uint8_t RedOf(ColorRef c) {
    return uint8_t(c & 0xFF);
}
constexpr uint8_t GreenOf(ColorRef c) {
    return uint8_t((c >> 8) & 0xFF);
}
constexpr uint8_t BlueOf(ColorRef c) {
    return uint8_t((c >> 16) & 0xFF);
}
constexpr ColorRef MakeColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16);
}

class IRichEdit {
public:
    virtual ~IRichEdit() = default;

    // Caret and selection. A position outside 0..TextLength() is clamped (2147483647: the end).
    virtual void MoveCaretToEnd() = 0;
    virtual void SetCaretPosition(int position) = 0; // drops the selection
    virtual int CaretPosition() const = 0;           // the moving end of a selection
    virtual int CaretLine() const = 0;               // 0-based line of the caret
    virtual int CaretColumn() const = 0;             // characters between line start and caret
    virtual void Select(int from, int length) = 0;   // caret ends at from + length
    virtual bool HasSelection() const = 0;
    virtual int SelectionStart() const = 0; // the lower end
    virtual int SelectionLength() const = 0;
    // A break between lines comes out as '\r' (one character per break, as positions count).
    virtual std::u16string SelectedText() const = 0;
    // Colours the selected text; without a selection, the text typed or inserted next.
    virtual void SetSelectionColor(ColorRef color) = 0;

    // Insertion at the caret, replacing a selection. "\r\n", '\r' and '\n' each start a new
    // line. The caret ends after the inserted text; the view brings it into sight (the widget
    // does so once per pass of the event loop). Not recorded for undo: the user's earlier edits
    // stay undoable wherever this one does not touch them.
    virtual void SetInsertionColor(ColorRef color) = 0;
    virtual void SetInsertionFont(std::string_view name, bool bold, bool italic,
                                  bool underline) = 0;
    virtual void InsertAtCaret(std::u16string_view text) = 0;
    // Brackets a run of edits (a batch of traffic lines) that the view may lay out and repaint
    // once, at EndBatch, instead of after every edit. Positions and line counts stay exact inside.
    // Pairs nest.
    virtual void BeginBatch() {}
    virtual void EndBatch() {}

    // Lines and text.
    virtual int LineCount() const = 0;
    // Position where line n starts; TextLength() for n >= LineCount(), 0 for n < 0.
    virtual int LineStart(int line) const = 0;
    virtual std::u16string LineText(int line) const = 0; // without its break; empty when n is out
    virtual int TextLength() const = 0;
    virtual std::u16string Text() const = 0; // the whole text, breaks as '\r'; O(length)
    // Removes the characters from..to (either order, clamped); the caret ends at the lower end.
    // Not recorded for undo, as InsertAtCaret.
    virtual void DeleteRange(int from, int to) = 0;
    // Removes the text before `to` (a traffic view's auto-clear); the caret ends at the end of
    // the text. A view may cut in steps that spare the layout of the text that stays.
    virtual void DeleteTextBefore(int to) {
        DeleteRange(0, to);
        MoveCaretToEnd();
    }
    virtual void Clear() = 0;
    // Called after every change of the text, whoever made it: `removed` characters at
    // `position` went and `added` came (a change of colour reports its range as removed and
    // added again). One observer at a time; an empty function ends it. A view that reports no
    // changes ignores it.
    using ChangeObserver = std::function<void(int position, int removed, int added)>;
    virtual void SetChangeObserver(ChangeObserver observer) { (void)observer; }

    // View.
    virtual bool HasFocus() const = 0;
    virtual void SetBackgroundColor(ColorRef color) = 0;
    virtual bool WordWrap() const = 0;
    // Content, colours, caret and selection stay as they are; only the line breaking changes.
    virtual void SetWordWrap(bool wrap) = 0;

    // Files. The whole content as RTF, or as plain text (UTF-8, lines joined by '\n') while the
    // view is in plain-text mode.
    virtual std::string SaveToBytes() const = 0;
    // Replaces the content; the caret ends at the start. Plain text: UTF-8 when the bytes are
    // valid UTF-8 (a leading byte-order mark is dropped), else one character per byte (Latin-1);
    // lines end at "\r\n", '\r' or '\n'. Malformed RTF: the part that could be read is loaded
    // and the result is false. The plain-text mode is not changed.
    virtual bool LoadFromBytes(std::string_view bytes, bool asRtf) = 0;
    virtual bool PlainTextMode() const = 0;
    virtual void SetPlainTextMode(bool on) = 0;
};

// Rules shared by every IRichEdit, so the widget and the test fake behave alike.
namespace richtext {

inline bool IsBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2029';
}

// Where the first break of `text` is; its size when there is none.
inline std::size_t FindBreak(std::u16string_view text) {
    std::size_t at = 0;
    while (at < text.size() && !IsBreak(text[at]))
        ++at;
    return at;
}

// How many characters the break at `at` takes: "\r\n" is one break.
inline std::size_t BreakLength(std::u16string_view text, std::size_t at) {
    return text[at] == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
}

// A paragraph that keeps growing makes every append re-lay it out (5,000 appends into one took
// 72 s), so once the caret's paragraph holds ParagraphLimit characters the next insertion starts
// a new one. A single insertion is split only when it alone would push a paragraph past
// SplitLimit, which the largest traffic line (4096 bytes as hex pairs) never does.
inline constexpr std::size_t ParagraphLimit = 4096;
inline constexpr std::size_t SplitLimit = 4 * ParagraphLimit;
inline constexpr std::size_t SpaceLookBack = 64;

// Where a line meant to be cut after `cut` characters is cut: after the last space among the
// SpaceLookBack characters before that where there is one, so hex pairs and words stay whole.
inline std::size_t CutAfterSpace(std::u16string_view line, std::size_t cut) {
    for (std::size_t i = cut; i > 0 && i + SpaceLookBack > cut; --i)
        if (line[i - 1] == u' ')
            return i;
    return cut;
}

// The text an insertion really adds: every break ("\r\n", '\r', '\n', U+2029) as one '\n', plus
// the breaks that keep paragraphs bounded. blockLength is the length of the caret's paragraph;
// paragraphs are only cut when the insertion happens at the end of one (appending).
inline std::u16string PrepareInsert(std::u16string_view text, std::size_t blockLength,
                                    bool atBlockEnd) {
    std::u16string out;
    out.reserve(text.size() + 2);
    std::size_t length = blockLength;
    bool first = true;
    while (true) {
        const std::size_t end = FindBreak(text);
        std::u16string_view piece = text.substr(0, end);
        if (atBlockEnd && first && length >= ParagraphLimit && !piece.empty()) {
            out += u'\n';
            length = 0;
        }
        first = false;
        while (atBlockEnd && !piece.empty() && length + piece.size() > SplitLimit) {
            const std::size_t cut =
                CutAfterSpace(piece, length < ParagraphLimit ? ParagraphLimit - length : 0);
            out += piece.substr(0, cut);
            out += u'\n';
            piece.remove_prefix(cut);
            length = 0;
        }
        out += piece;
        length += piece.size();
        if (end == text.size())
            break;
        out += u'\n';
        length = 0;
        text.remove_prefix(end + BreakLength(text, end));
    }
    return out;
}

// Whether `text` holds a break other than '\n'.
inline bool HasOtherBreak(std::u16string_view text) {
    return FindEither(text, u'\r', u'\u2029') != std::u16string_view::npos;
}

// Whether PrepareInsert gives `text` back unchanged (its breaks are all '\n' and no paragraph
// is cut), so that the caller can insert it as it is, without the copy.
inline bool InsertsAsGiven(std::u16string_view text, std::size_t blockLength, bool atBlockEnd) {
    if (HasOtherBreak(text))
        return false;
    // Short of both limits no paragraph can be cut, whatever the breaks.
    if (!atBlockEnd || (blockLength < ParagraphLimit && blockLength + text.size() <= SplitLimit))
        return true;
    std::size_t length = blockLength;
    bool first = true;
    while (true) {
        const std::size_t end = std::min(Find(text, u'\n'), text.size());
        if (end > 0 && ((first && length >= ParagraphLimit) || length + end > SplitLimit))
            return false;
        if (end == text.size())
            return true;
        first = false;
        length = 0;
        text.remove_prefix(end + 1);
    }
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
inline std::string EncodeUtf8(std::u16string_view text) {
    return rtf::Utf16ToUtf8(text);
}

// Decodes the whole strict UTF-8 sequences (no overlong forms, no surrogates) at the start of
// `bytes`, appending them to `out`, and returns how many bytes they took. It stops before an
// invalid sequence, or before one the end of `bytes` cuts off (then `cut` is set: bytes that
// follow may complete it). `nonAscii` is set when a character above 127 was decoded.
inline std::size_t DecodeUtf8Prefix(std::string_view bytes, std::u16string& out, bool& cut,
                                    bool& nonAscii) {
    cut = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            out += char16_t(b);
            ++i;
            continue;
        }
        const int extra = (b & 0xE0) == 0xC0   ? 1
                          : (b & 0xF0) == 0xE0 ? 2
                          : (b & 0xF8) == 0xF0 ? 3
                                               : -1;
        if (extra < 0)
            return i;
        const std::size_t have = std::min<std::size_t>(std::size_t(extra), bytes.size() - i - 1);
        char32_t c = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 7);
        for (std::size_t k = 1; k <= have; ++k) {
            const unsigned char n = bytes[i + k];
            if ((n & 0xC0) != 0x80)
                return i;
            c = (c << 6) | (n & 0x3F);
        }
        if (have < std::size_t(extra)) {
            cut = true;
            return i;
        }
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return i;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        nonAscii = true;
        i += std::size_t(extra) + 1;
    }
    return i;
}

// What a plain-text file may start with to say it is UTF-8; it is no part of the text.
inline constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// Strict UTF-8 to UTF-16; false on any invalid or cut-off sequence.
inline bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
    out.clear();
    out.reserve(bytes.size());
    bool cut = false, nonAscii = false;
    return DecodeUtf8Prefix(bytes, out, cut, nonAscii) == bytes.size();
}

// Whether DecodePlainText reads the bytes as UTF-8 (a leading byte-order mark allowed), rather
// than one character per byte.
inline bool IsUtf8Text(std::string_view bytes) {
    std::u16string text;
    if (bytes.starts_with(Utf8ByteOrderMark))
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    return DecodeUtf8(bytes, text);
}

// Bytes that are not UTF-8, one character per byte (Latin-1), appended to `out`.
inline void AppendLatin1(std::string_view bytes, std::u16string& out) {
    for (const unsigned char b : bytes)
        out += char16_t(b);
}

// The text of a plain-text file (its line breaks are left as they are).
inline std::u16string DecodePlainText(std::string_view bytes) {
    std::u16string text;
    if (bytes.starts_with(Utf8ByteOrderMark) &&
        DecodeUtf8(bytes.substr(Utf8ByteOrderMark.size()), text))
        return text;
    if (!DecodeUtf8(bytes, text)) {
        text.clear();
        AppendLatin1(bytes, text);
    }
    return text;
}

} // namespace richtext

} // namespace text
