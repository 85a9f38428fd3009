#pragma once
// A count with its noun in the grammar of that count, for the texts that tell the user how many
// of something there are ("1 line", "2 lines"). Any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

inline std::string Counted(uint64_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace base
