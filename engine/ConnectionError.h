#pragma once
// The serial engine's error: Code (always 1) and the text shown to the user. Any thread.

#include <cstdint>
#include <exception>
#include <string>

namespace serial {

class ConnectionError : public std::exception {
public:
    ConnectionError(int32_t code, std::string text) : Code(code), Text(std::move(text)) {}
    const char* what() const noexcept override { return Text.c_str(); }

    int32_t Code;
    std::string Text;
};

} // namespace serial
