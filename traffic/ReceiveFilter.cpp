#include "traffic/ReceiveFilter.h"

#include <algorithm>

namespace traffic {

// The rows name columns of the data as shown: the two characters from 3 * ByteNumber - 2 on. In
// hex form they are the pair of byte ByteNumber; in character form the characters there (of a
// sent line as typed). TrafficData::At gives them from the bytes, without making the text.
bool PassesFilter(const SettingsRecord& settings, const engine::TrafficData& data) {
    if (!settings.FilterEnabled)
        return true;
    const std::size_t size = data.Size();
    for (const FilterRow& row : settings.FilterList) {
        std::string value = row.ByteValue.Get();
        if (row.ByteNumber == 0 || value.empty())
            continue;
        int64_t start = int64_t(row.ByteNumber) * 3 - 2; // 1-based
        if (start < 1)
            start = 1;
        const auto at = uint64_t(start - 1);
        const std::size_t count = at < size ? std::min<std::size_t>(2, size - at) : 0;
        if (value.size() != count)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            if (data.At(std::size_t(at) + i) != value[i])
                return false;
    }
    return true;
}

} // namespace traffic
