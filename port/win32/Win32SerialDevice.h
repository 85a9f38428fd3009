#pragma once
// Serial devices on Windows through the Win32 communications API: COM ports of any driver (a
// UART, a USB adapter, a virtual pair), opened exclusively for overlapped I/O, so that the
// receive thread's status calls never wait behind the send thread's write. Thread rules: see
// SerialDevice.h; Read belongs to the receive thread and Write to the send thread (each has an
// event of its own for its overlapped call).

#include "port/SerialDevice.h"

#include <memory>
#include <string>

#include <windows.h>

namespace port::win32 {

// Opens "COM5" (or any device path such as "\\.\COM5") for reading and writing, exclusively.
// Raises SerialError whose message follows SerialTypes.h: 5 for a port someone else holds, 2
// for one that does not exist.
std::unique_ptr<SerialDevice> OpenWin32Device(const std::string& name);

// "\\.\COM5" for "COM5": the form every COM port opens by, COM10 and above included. A name
// that already starts with a backslash is taken as it is.
std::wstring DevicePath(const std::string& name);

// The failure of an opening that ended with the given GetLastError value: its kind and message.
SerialError OpenFailure(DWORD error);

// The Win32 structure and ours, field for field.
DCB ToWin32(const DeviceControlBlock& dcb);
DeviceControlBlock FromWin32(const DCB& dcb);

} // namespace port::win32
