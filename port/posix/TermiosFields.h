#pragma once
// The data bits, parity and speed code of a termios2 control word. For the files that do their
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

// The speed code of a standard rate, BOTHER for any other. A program that reads the rate through
// the C library (tcgetattr, cfgetospeed, stty) sees only the code, and no rate in BOTHER.
inline tcflag_t SpeedCode(uint32_t rate) {
    static constexpr struct {
        uint32_t Rate;
        tcflag_t Code;
    } codes[] = {{50, B50},           {75, B75},           {110, B110},         {134, B134},
                 {150, B150},         {200, B200},         {300, B300},         {600, B600},
                 {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
                 {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
                 {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
                 {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
                 {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
                 {3500000, B3500000}, {4000000, B4000000}};
    for (const auto& code : codes) {
        if (code.Rate == rate) {
            return code.Code;
        }
    }
    return BOTHER;
}

} // namespace port::posix
