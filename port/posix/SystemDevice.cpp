// The devices a port name opens on a POSIX system: LOOPBACK, a network port (tcp://,
// rfc2217://) or a terminal path.
#include "port/LoopbackDevice.h"
#include "port/net/NetAddress.h"
#include "port/net/NetDevice.h"
#include "port/posix/PosixSerialDevice.h"

namespace port {

std::unique_ptr<SerialDevice> OpenSystemDevice(const std::string& name) {
    if (name == LoopbackDeviceName) {
        return std::make_unique<LoopbackDevice>();
    }
    if (net::IsNetworkName(name)) {
        return net::OpenNetDevice(name);
    }
    return posix::OpenPosixDevice(name);
}

} // namespace port
