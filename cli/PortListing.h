#pragma once
// The text of `ombrixa-cli --list`: one port a line, its path, then (in a column of its own)
// the port's description as the window's port list shows it. Main thread.

#include "port/SerialPorts.h"

#include <string>
#include <vector>

namespace cli {

// Each line ends with '\n'; paths hold no blanks, so the first word of a line is the path.
std::string PortListText(const std::vector<port::PortFacts>& ports);

} // namespace cli
