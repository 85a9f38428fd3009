#pragma once
// Serial devices on POSIX systems: real ports, USB adapters, pseudo-terminals (socat links,
// emulators), all through termios. Thread rules: see SerialDevice.h.

#include "port/SerialDevice.h"
#include "port/posix/PortHolders.h"

#include <memory>
#include <string>

namespace port::posix {

// Opens the path for reading and writing, exclusively (flock, which holds even against root,
// plus TIOCEXCL), in raw mode; closing puts the terminal settings back as they were found.
// A device that another program holds (a live lock file, a flock, or for real serial devices an
// open descriptor in another process) is refused as in use, naming the holder when it is known.
// A refused open and a path that is no terminal carry what to do about it as the error's
// detail (OpenAdvice.h). Raises SerialError with the kind of the failure (SerialTypes.h).
std::unique_ptr<SerialDevice> OpenPosixDevice(const std::string& path,
                                              const HolderSearch& search = {});

// The state as the driver would hold it after applying dcb: what survives the mapping to termios.
DeviceControlBlock ThroughTermios(const DeviceControlBlock& dcb);

// The failure of an opening that ended with the given errno value: its kind and message, with
// detail beside them.
SerialError OpenFailure(int error, std::string detail = {});

} // namespace port::posix
