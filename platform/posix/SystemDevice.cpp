// The devices a port name opens on a POSIX system: LOOPBACK or a terminal path.
#include "platform/LoopbackDevice.h"
#include "platform/posix/PosixSerialDevice.h"

namespace platform {

std::unique_ptr<SerialDevice> OpenSystemDevice(const std::string& name) {
    if (name == LoopbackDeviceName) {
        return std::make_unique<LoopbackDevice>();
    }
    return posix::OpenPosixDevice(name);
}

} // namespace platform
