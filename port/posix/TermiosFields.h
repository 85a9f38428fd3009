#pragma once
// The data bits and parity of a termios2 control word, both ways. For the files that do their
// terminal work through ioctl with the kernel's termios2 (<asm/termbits.h>, which clashes with
// <termios.h>): include <asm/termbits.h> first. No state; any thread.

#include "port/SerialTypes.h"

#include <cstdint>

namespace port::posix {

inline tcflag_t SizeFlag(uint8_t byteSize) {
    switch (byteSize) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

inline uint8_t ByteSizeOf(tcflag_t cflag) {
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

// The parity bits for a mode; the caller clears PARENB, PARODD and CMSPAR first.
inline tcflag_t ParityFlags(ParityMode parity) {
    switch (parity) {
    case ParityMode::Odd:
        return PARENB | PARODD;
    case ParityMode::Even:
        return PARENB;
    case ParityMode::Mark:
        return PARENB | CMSPAR | PARODD;
    case ParityMode::Space:
        return PARENB | CMSPAR;
    case ParityMode::None:
        break;
    }
    return 0;
}

inline ParityMode ParityOf(tcflag_t cflag) {
    if (!(cflag & PARENB)) {
        return ParityMode::None;
    }
    const bool odd = cflag & PARODD;
    if (cflag & CMSPAR) {
        return odd ? ParityMode::Mark : ParityMode::Space;
    }
    return odd ? ParityMode::Odd : ParityMode::Even;
}

} // namespace port::posix
