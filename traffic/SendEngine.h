#pragma once
// SendEngine: turns a line of the send editor (or in character mode its selection) into a text
// queued on the connection, and reports what cannot be sent in a box captioned "Send". The
// periodic and trigger sending send through it.
//
// Threads: GUI thread only (the send editor is a view). The text crosses to the send thread
// through the connection's queue (SendText).

#include "engine/Connection.h"
#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"

#include <cstdint>
#include <string>

namespace traffic {

// "Line " n " is not the right Hex format." and the hint to switch to ASCII mode.
std::string HexFormatMessage(int lineNumber);
// "Line " n " does not exist in the send window."
std::string MissingLineMessage(int lineNumber);
// The index of the send editor's line `lineNumber` (counted from 1); -1, which names no line,
// for a number below 1. The numbers come from the user and the settings file, so any int32_t.
inline int LineIndexOf(int32_t lineNumber) {
    return lineNumber < 1 ? -1 : lineNumber - 1;
}

class SendEngine {
public:
    SendEngine(const SettingsRecord& settings, text::IRichEdit& sendEdit, engine::Connection& comm);

    // Queues line n (0-based) of the send editor, or in character mode the selection. Nothing when
    // the port is closed. engine::ConnectionError from SendText passes through.
    void SendLine(int n);
    // Sends the caret line; a hex format error is reported in a message box captioned "Send".
    void SendCursorLine();
    // A line sent by the periodic timer or a trigger: as SendLine, but a line the send editor
    // does not have (with no ASCII selection standing in for it) is reported instead of sent
    // as nothing, so the caller can stop rather than fire on it for ever. engine::ConnectionError
    // passes through.
    enum class TimedSend { Done, NoSuchLine };
    TimedSend SendTimedLine(int n);
    // A warning box captioned "Send", owned by the send window.
    void ShowSendWarning(const std::string& text) const;
    // While the port is only watched (another program has it, as in a pass-through), nothing is
    // queued, as with the port closed.
    void SetWatchOnly(bool on) { watchOnly_ = on; }
    // The window that owns the warning boxes (the send window); null for none.
    void SetWarningOwner(void* owner) { warningOwner_ = owner; }

    text::IRichEdit& SendEdit() const { return sendEdit_; }

private:
    const SettingsRecord& settings_;
    text::IRichEdit& sendEdit_;
    engine::Connection& comm_;
    void* warningOwner_ = nullptr;
    bool watchOnly_ = false;

    bool CanSend() const { return comm_.Port.Connected() && !watchOnly_; }
};

} // namespace traffic
