/*
 * Builds the listing in two passes: the first finds the longest path, the second pads shorter ones
 * so that the descriptions line up.
 */
#include "cli/PortListing.h"

#include <algorithm>

namespace cli {

std::string PortListText(const std::vector<platform::PortFacts>& ports) {
    size_t width = 0;
    for (const platform::PortFacts& port : ports) {
        width = std::max(width, port.path.size());
    }
    std::string text;
    for (const platform::PortFacts& port : ports) {
        std::string line = port.path;
        const std::string description = platform::PortDescription(port);
        if (!description.empty()) {
            // With a longest path of 12 bytes, one of 10 gets 4 blanks.
            line += std::string(width + 2 - port.path.size(), ' ') + description;
        }
        text += line + "\n";
    }
    return text;
}

} // namespace cli
