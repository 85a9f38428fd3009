#pragma once
// The serial engine's error: the kind of the failure (port/SerialTypes.h; Other for a text that
// is not what the send mode needs) and the text shown to the user. Any thread.

#include "port/SerialTypes.h"

#include <exception>
#include <string>

namespace engine {

class ConnectionError : public std::exception {
public:
    ConnectionError(port::FailureKind kind, std::string text) : Kind(kind), Text(std::move(text)) {}
    const char* what() const noexcept override { return Text.c_str(); }

    port::FailureKind Kind;
    std::string Text;
};

} // namespace engine
