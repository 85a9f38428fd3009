/*
 * Keeps the one installed handler and sends each request to it, or picks the fallback answer from
 * the request's buttons when there is none.
 */
#include "base/MessageBox.h"

#include <utility>

namespace base {

namespace {
MessageBoxHandler& Handler() {
    // Created on first use, so it is ready even when another file's static initialisation installs
    // a handler.
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

MsgAnswer ShowMessageBox(const MessageBoxRequest& request) {
    if (Handler()) {
        return Handler()(request);
    }
    switch (request.buttons) {
    case MsgButtons::YesNo:
        return MsgAnswer::No;
    case MsgButtons::OkCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::Ok:
        break;
    }
    return MsgAnswer::Ok;
}

} // namespace base
