/*
 * Lays out the ports in two passes: the first finds the longest path, the second pads to it.
 */
#include "cli/PortListing.h"

#include <algorithm>

namespace cli {

std::string PortListText(const std::vector<port::PortFacts>& ports) {
    size_t width = 0;
    for (const port::PortFacts& port : ports) {
        width = std::max(width, port.path.size());
    }
    std::string text;
    for (const port::PortFacts& port : ports) {
        std::string line = port.path;
        const std::string description = port::PortDescription(port);
        if (!description.empty()) {
            // With a longest path of 12, a path of 10 gets 4 blanks; width is never below a path's
            // size, so the subtraction cannot wrap.
            line += std::string(width + 2 - port.path.size(), ' ') + description;
        }
        text += line + "\n";
    }
    return text;
}

} // namespace cli
