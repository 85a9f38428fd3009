#pragma once
// ASCII test text as the UTF-16 the views hold, one character per byte.

#include <string>
#include <string_view>

namespace testsupport {

inline std::u16string U(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

} // namespace testsupport
