#pragma once
// Serial devices on POSIX systems: real ports, USB adapters, pseudo-terminals (socat links,
// emulators), all through termios. Thread rules: see SerialDevice.h.

#include "platform/SerialDevice.h"

#include <memory>
#include <string>

namespace platform::posix {

// Opens the path for reading and writing, exclusively (flock, which holds even against root,
// plus TIOCEXCL), in raw mode. Raises SerialError whose message follows SerialTypes.h.
std::unique_ptr<SerialDevice> OpenPosixDevice(const std::string& path);

// The state as the driver would hold it after applying dcb: what survives the mapping to termios.
DeviceControlBlock ThroughTermios(const DeviceControlBlock& dcb);

// The message of an open failure for the given errno value.
std::string OpenFailureMessage(int error);

} // namespace platform::posix
