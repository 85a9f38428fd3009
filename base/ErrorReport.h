#pragma once
// The application's default error report: an exception that escapes a window's handler is
// shown in a modal error box with its text, and the program goes on. Handlers reach it through
// RunHandler, or through ConnectHandler (views/Handlers.h), which connects a signal to a
// handler run that way; no exception ever travels through the GUI toolkit's event dispatch,
// which does not support it.
// GUI thread only (the box is a message box, base/MessageBox.h); worker threads trap their
// own errors.

#include <exception>
#include <string>
#include <utility>

namespace base {

// The text the report shows: the engine error's text, what() of a standard exception, a fixed
// text for anything else.
std::string ErrorReportText(const std::exception_ptr& error);

// Shows the error in a modal error box over owner (a window, may be null). A report made while
// another report's box is still open (a timer firing under the box) goes to standard error
// instead, so boxes never pile up. Never throws.
void ReportError(const std::exception_ptr& error, void* owner = nullptr) noexcept;

// Runs a handler; whatever it throws is reported and goes no further.
template <typename Handler> void RunHandler(Handler&& handler, void* owner = nullptr) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        ReportError(std::current_exception(), owner);
    }
}

} // namespace base
