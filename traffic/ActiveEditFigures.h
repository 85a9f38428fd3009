#pragma once
// ActiveEditFigures: the caret and selection figures of the view the user last pressed (send
// editor, search output or receive view) for the status bar: the line, the column and the
// selection counted in characters or, in hex mode, in bytes. Ctrl with a selection of at most
// 8 hex digits pops the value up.
//
// Threads: GUI thread only (the views' mouse and key hooks, the status tick).

#include "engine/Connection.h"
#include "text/RichEditApi.h"

#include <cstdint>
#include <functional>
#include <string>

namespace traffic {

class ActiveEditFigures {
public:
    ActiveEditFigures(text::IRichEdit& sendEdit, text::IRichEdit& firstActive,
                      const engine::Connection& comm)
        : sendEdit_(sendEdit), active_(&firstActive), comm_(comm) {}

    void UpdateCaretInfo();
    void UpdateSelectionInfo();
    // Mouse-up on a view: with Ctrl held and a selection of at most 8 hex digits, the popup
    // hook gets the value and its base-2 text.
    void ValuePopupHook(bool ctrlHeld);
    // Mouse press on a view: it becomes the active one and the caret figures follow it.
    void EditorPressed(text::IRichEdit& editor);
    void SetOnValuePopup(std::function<void(uint32_t value, const std::string& binaryText)> hook) {
        onValuePopup_ = std::move(hook);
    }

    text::IRichEdit* ActiveEdit() const { return active_; }
    int32_t CaretLine() const { return caretLine_; }
    int32_t CaretColumn() const { return caretColumn_; }
    int32_t SelectionCount() const { return selectionCount_; }
    bool ActiveIsHex() const { return activeIsHex_; }

private:
    text::IRichEdit& sendEdit_;
    text::IRichEdit* active_;
    const engine::Connection& comm_;
    std::function<void(uint32_t, const std::string&)> onValuePopup_;
    int32_t caretLine_ = 0;
    int32_t caretColumn_ = 0;
    int32_t selectionCount_ = 0;
    bool activeIsHex_ = false;
};

} // namespace traffic
