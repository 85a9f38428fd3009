#pragma once
// The data bits, parity and speed code of a termios2 control word, raw mode and the line
// settings written into a termios2. For the files that do their terminal work through ioctl with
// the kernel's termios2 (<asm/termbits.h>, which clashes with <termios.h>): include
// <asm/termbits.h> first. No state; any thread.

#include "port/SerialTypes.h"
#include "port/posix/PseudoTerminal.h"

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

// Raw bytes in and out: no line editing, no echo, no translation, no signals, eight data bits
// without parity, reads never wait.
inline void MakeRaw(termios2& t) {
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                   IXANY | INPCK | IGNPAR | IUCLC | IMAXBEL);
    t.c_oflag &= ~OPOST;
    t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

// The rate, framing and flow control of s in place of those t has; the rest of t stays. A
// standard rate goes under its own code, so that other programs reading the settings (stty,
// tcgetattr) see it; any other under BOTHER, the kernel's way for any rate. Two stop bits with
// five data bits are 1.5 on the line.
inline void PutLineSettings(termios2& t, const TerminalLineSettings& s) {
    t.c_cflag &=
        ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS | CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= SizeFlag(s.ByteSize) | ParityFlags(s.Parity) | SpeedCode(s.BaudRate);
    t.c_cflag |= (s.TwoStopBits ? CSTOPB : 0) | (s.RtsCtsFlow ? CRTSCTS : 0);
    t.c_iflag &= ~(IXON | IXOFF);
    t.c_iflag |= (s.XonXoffOutput ? IXON : 0) | (s.XonXoffInput ? IXOFF : 0);
    t.c_cc[VSTART] = s.XonChar;
    t.c_cc[VSTOP] = s.XoffChar;
    t.c_ispeed = s.BaudRate;
    t.c_ospeed = s.BaudRate;
}

} // namespace port::posix
