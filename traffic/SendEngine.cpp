#include "traffic/SendEngine.h"

#include "base/MessageBox.h"
#include "text/TextCodec.h"

namespace traffic {

std::string HexFormatMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) + " is not the right Hex format.\r\n\r\n" +
           "If send ASCII data, please switch to ASCII mode.";
}

std::string MissingLineMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) + " does not exist in the send window.";
}

SendEngine::SendEngine(const SettingsRecord& settings, text::IRichEdit& sendEdit,
                       engine::Connection& comm)
    : settings_(settings), sendEdit_(sendEdit), comm_(comm) {}

void SendEngine::SendLine(int n) {
    if (!CanSend())
        return;
    std::string text;
    if (settings_.AsciiSend && sendEdit_.HasSelection()) {
        text = text::StripTrailingCR(text::FromDisplayText(sendEdit_.SelectedText()));
    } else {
        text = text::FromDisplayText(sendEdit_.LineText(n));
    }
    comm_.SendText(text);
}

SendEngine::TimedSend SendEngine::SendTimedLine(int n) {
    if (!CanSend())
        return TimedSend::Done;
    const bool selectionSent = settings_.AsciiSend && sendEdit_.HasSelection();
    if (!selectionSent && (n < 0 || n >= sendEdit_.LineCount()))
        return TimedSend::NoSuchLine;
    SendLine(n);
    return TimedSend::Done;
}

void SendEngine::ShowSendWarning(const std::string& text) const {
    base::ShowMessageBox(
        {"Send", text, base::MsgIcon::Warning, base::MsgButtons::Ok, warningOwner_});
}

void SendEngine::SendCursorLine() {
    int n = sendEdit_.CaretLine();
    try {
        SendLine(n);
    } catch (const engine::ConnectionError&) {
        ShowSendWarning(HexFormatMessage(n + 1));
    }
}

} // namespace traffic
