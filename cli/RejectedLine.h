#pragma once
// How ombrixa-cli names an input line it did not send, on one line of standard error that a
// script can take apart: the reason as the engine gives it, then
//     Input line N: "TEXT"
// N counts the input's lines from 1, empty ones included; TEXT is the line without its line end,
// in ASCII: \" \\ \t \r escaped, every other byte outside printable ASCII as \xHH (upper case).

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

std::string RejectedLine(std::string_view reason, uint64_t number, std::string_view text);

} // namespace cli
