#pragma once
// A terminal's rate and framing as the kernel holds them (termios2: any baud rate, not only the
// standard ones), read from either end of a pseudo-terminal pair: the master reads the slave's.

#include <cstdint>

namespace testsupport {

struct TerminalRate {
    uint32_t BaudRate = 0;
    bool TwoStopBits = false;
    bool RtsCts = false;
};

// False when the descriptor is no terminal.
bool ReadTerminalRate(int fd, TerminalRate& rate);

} // namespace testsupport
