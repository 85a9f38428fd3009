// The kernel's termios2 (<asm/termbits.h>) clashes with <termios.h>, which the other test files
// use: the one call that needs it lives here.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace clitest {

uint32_t OutputSpeedOf(int fd) {
    struct termios2 settings {};
    return ioctl(fd, TCGETS2, &settings) == 0 ? settings.c_ospeed : 0;
}

} // namespace clitest
