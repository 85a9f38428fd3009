/*
 * Turns the caret and selection of the active view into the figures the getters return.
 * UpdateCaretInfo must run before UpdateSelectionInfo: it sets the hex mode and zeroes the
 * selection count, which the latter leaves alone when nothing is selected.
 */
#include "traffic/ActiveEditFigures.h"

#include "text/TextCodec.h"

#include <algorithm>

namespace traffic {

void ActiveEditFigures::UpdateCaretInfo() {
    activeIsHex_ = active_ == &sendEdit_ ? comm_.HexSend.load() : comm_.HexReceive.load();
    int line = active_->CaretLine();
    int column = active_->CaretColumn();
    std::u16string text = active_->LineText(line).substr(0, std::size_t(std::max(column, 0)));
    // A leading bracketed prefix and the character after it do not count: with the caret behind
    // "[12] AB" the column is 2 in character mode; inside the prefix it is 0.
    if (text.size() > 1 && text[0] == u'[') {
        std::size_t close = text.find(u']');
        text = close == std::u16string::npos || close + 2 > text.size() ? std::u16string{}
                                                                        : text.substr(close + 2);
    }
    caretColumn_ =
        activeIsHex_ ? text::CountHexBytes(text::FromDisplayText(text), 1) : int(text.size());
    caretLine_ = line + 1;
    selectionCount_ = 0;
}

void ActiveEditFigures::UpdateSelectionInfo() {
    if (!active_->HasSelection())
        return;
    std::u16string selected = active_->SelectedText();
    selectionCount_ =
        activeIsHex_ ? text::CountHexBytes(text::TrimControls(text::FromDisplayText(selected)), 2)
                     : int(selected.size());
}

void ActiveEditFigures::ValuePopupHook(bool ctrlHeld) {
    if (!ctrlHeld || !active_->HasSelection() || !onValuePopup_)
        return;
    std::string selected = text::FromDisplayText(active_->SelectedText());
    std::string_view trimmed = text::TrimControls(selected);
    if (!text::IsHexText(trimmed))
        return;
    std::string digits = text::RemoveSpaces(trimmed);
    // Eight hex digits are 32 bits, the most the hook's uint32_t can carry.
    if (digits.size() > 8)
        return;
    onValuePopup_(uint32_t(std::stoul(digits, nullptr, 16)), text::HexToBinaryText(digits));
}

void ActiveEditFigures::EditorPressed(text::IRichEdit& editor) {
    active_ = &editor;
    UpdateCaretInfo();
}

} // namespace traffic
