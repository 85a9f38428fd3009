/*
 * Packs the device state's flags into one word by shifting each field to its bit; the defaults
 * give 0x1 + 0x10 + 0x1000 = 0x1011.
 */
#include "port/SerialTypes.h"

namespace port {

uint32_t DeviceControlBlock::Flags() const {
    uint32_t flags = 0;
    flags |= uint32_t(fBinary) << 0;
    flags |= uint32_t(fParity) << 1;
    flags |= uint32_t(fOutxCtsFlow) << 2;
    flags |= uint32_t(fOutxDsrFlow) << 3;
    // A two-bit field: the mask keeps the mode out of bit 6.
    flags |= (uint32_t(fDtrControl) & 3u) << 4;
    flags |= uint32_t(fDsrSensitivity) << 6;
    flags |= uint32_t(fTXContinueOnXoff) << 7;
    flags |= uint32_t(fOutX) << 8;
    flags |= uint32_t(fInX) << 9;
    flags |= uint32_t(fErrorChar) << 10;
    flags |= uint32_t(fNull) << 11;
    flags |= (uint32_t(fRtsControl) & 3u) << 12;
    flags |= uint32_t(fAbortOnError) << 14;
    return flags;
}

} // namespace port
