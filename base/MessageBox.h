#pragma once
// Every user-facing message box of the program goes through ShowMessageBox, so that the GUI
// installs a real dialog and tests install a recorder that answers for the user.
// Main (GUI) thread only.

#include <functional>
#include <string>

namespace base {

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct MessageBoxRequest {
    std::string caption; // empty: the application title
    std::string text;    // UTF-8
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    void* owner = nullptr; // the window the box belongs to (a QWidget* in the GUI), may be null
};

using MessageBoxHandler = std::function<MsgAnswer(const MessageBoxRequest&)>;

// Installs the handler and returns the previous one. With no handler installed a box is not shown
// and the answer is Ok for Ok boxes, No for Yes/No boxes and Cancel for Ok/Cancel boxes.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

MsgAnswer ShowMessageBox(const MessageBoxRequest& request);

// A plain box: no caption of its own, no icon, one Ok button.
inline void ShowMessage(const std::string& text) {
    ShowMessageBox({"", text});
}

} // namespace base
