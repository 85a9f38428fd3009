/*
 * Turns a prefix and raw data into the two UTF-16 texts of a tagged line, and appends such a pair
 * to an editor.
 */
#include "traffic/TrafficText.h"

#include "text/TextCodec.h"

namespace traffic {

namespace {

// Without a line break of its own at the end: the tagged display ends every line itself.
std::string_view WithoutFinalBreak(std::string_view data) {
    // The pair is tested first, or "\r\n" would lose only its "\n". One break goes at most:
    // "ab\n\n" keeps "ab\n".
    if (data.ends_with("\r\n"))
        data.remove_suffix(2);
    else if (data.ends_with('\r') || data.ends_with('\n'))
        data.remove_suffix(1);
    return data;
}

} // namespace

std::u16string AsciiToUtf16(std::string_view text) {
    // Widens char by char without decoding, so it fits ASCII text only.
    return std::u16string(text.begin(), text.end());
}

TrafficText TaggedText(std::string_view prefix, std::string_view data) {
    const std::string_view shown = WithoutFinalBreak(data);
    std::u16string text;
    text.reserve(shown.size() + 1);
    text::AppendDisplayText(text, shown);
    text += u'\n';
    return {AsciiToUtf16(prefix), std::move(text)};
}

void InsertTraffic(text::IRichEdit& editor, const TrafficText& text, text::ColorRef color) {
    // The caret moves before font and colour are set, since both are meant for text inserted at
    // that place.
    editor.MoveCaretToEnd();
    editor.SetInsertionFont(TrafficFont, false, false, false);
    if (!text.prefix.empty()) {
        editor.SetInsertionColor(PrefixColor);
        editor.InsertAtCaret(text.prefix);
    }
    editor.SetInsertionColor(color);
    editor.InsertAtCaret(text.data);
}

} // namespace traffic
