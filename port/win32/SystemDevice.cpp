// The devices a port name opens on Windows: LOOPBACK or a COM port.
#include "port/LoopbackDevice.h"
#include "port/win32/Win32SerialDevice.h"

namespace port {

std::unique_ptr<SerialDevice> OpenSystemDevice(const std::string& name) {
    if (name == LoopbackDeviceName) {
        return std::make_unique<LoopbackDevice>();
    }
    return win32::OpenWin32Device(name);
}

} // namespace port
