/*
 * Takes the data from the selection or the caret line, gets a suffix for it and writes both back
 * into the editor. ApplyChecksum makes its checks before the first edit, then selects the caret
 * line's data, because ReplaceWithChecksum works on what is selected. Positions shift with each
 * deletion, so the order of the edits matters.
 */
#include "sending/ChecksumEdit.h"

#include "sending/Checksum.h"
#include "text/TextCodec.h"

namespace {

// Tabs and line ends count as blank too, being below the space; U+00A0 does not.
bool Blank(char16_t c) {
    return c <= u' ';
}

std::u16string_view Trimmed(std::u16string_view text) {
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return text;
}

void SetAttributes(text::IRichEdit& edit, text::ColorRef color) {
    edit.SetInsertionFont(ChecksumFont, false, false, false);
    edit.SetInsertionColor(color);
}

} // namespace

std::u16string ChecksumDataText(const text::IRichEdit& edit) {
    const std::u16string text =
        edit.HasSelection() ? edit.SelectedText() : edit.LineText(edit.CaretLine());
    return std::u16string(Trimmed(text));
}

bool ApplyChecksum(text::IRichEdit& edit, uint32_t kind) {
    const std::u16string data = ChecksumDataText(edit);
    const std::string bytes = text::FromDisplayText(data);
    const bool known = kind <= kLastChecksumKind;
    // The known test comes first, as a kind past the table must not index it.
    if (known && ChecksumKinds[kind].needsHex && !text::IsHexText(bytes))
        return false;
    const std::string suffix = ChecksumSuffix(kind, bytes);
    const std::u16string suffix16(suffix.begin(), suffix.end());
    if (known && !ChecksumKinds[kind].algorithm && !ChecksumKinds[kind].separator) {
        // A line end is written at the caret, or over the selection.
        ReplaceWithChecksum(edit, u"", suffix16);
        return true;
    }
    if (!edit.HasSelection()) {
        const std::u16string line = edit.LineText(edit.CaretLine());
        std::size_t first = 0;
        while (first < line.size() && Blank(line[first]))
            ++first;
        // For "  01 02 " first is 2 and 5 characters are selected, so the blanks outside the data
        // stay in the line.
        edit.Select(edit.LineStart(edit.CaretLine()) + int(first), int(data.size()));
    }
    ReplaceWithChecksum(edit, data, suffix16);
    return true;
}

void ReplaceWithChecksum(text::IRichEdit& edit, std::u16string_view data,
                         std::u16string_view suffix) {
    const int start = edit.SelectionStart();
    const int end = start + edit.SelectionLength();
    const std::u16string selected = edit.SelectedText();
    std::size_t lead = 0;
    while (lead < selected.size() && Blank(selected[lead]))
        ++lead;
    int dataEnd;
    if (!data.empty() && std::u16string_view(selected).substr(lead, data.size()) == data) {
        // The data stays where it is: the blanks around it go, the data is recoloured.
        const int dataStart = start + int(lead);
        dataEnd = dataStart + int(data.size());
        // Deleting from the back keeps dataStart valid. With "  AB " selected at 10, lead is 2: 14
        // to 15 goes, then 10 to 12, and the data ends at 12.
        edit.DeleteRange(dataEnd, end);
        edit.Select(dataStart, int(data.size()));
        SetAttributes(edit, ChecksumDataColor);
        edit.DeleteRange(start, dataStart);
        dataEnd = start + int(data.size());
    } else {
        edit.DeleteRange(start, end);
        SetAttributes(edit, ChecksumDataColor);
        edit.InsertAtCaret(data);
        dataEnd = edit.CaretPosition();
    }
    // The caret moves behind the data first, so that the blue is set there and not on the data.
    edit.SetCaretPosition(dataEnd);
    SetAttributes(edit, ChecksumColor);
    edit.InsertAtCaret(suffix);
}
