// termios2 comes from the kernel headers, which clash with <termios.h>: kept apart from the
// tests, which set their terminals through <termios.h> as programs do.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "support/TerminalRate.h"

namespace testsupport {

bool ReadTerminalRate(int fd, TerminalRate& rate) {
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0) {
        return false;
    }
    rate.BaudRate = t.c_ospeed;
    rate.TwoStopBits = t.c_cflag & CSTOPB;
    rate.RtsCts = t.c_cflag & CRTSCTS;
    return true;
}

} // namespace testsupport
