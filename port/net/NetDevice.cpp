/*
 * Turns a port name into a connected device. The name is checked before any connection is tried,
 * and its scheme then decides which class takes the socket.
 */
#include "port/net/NetDevice.h"

#include "port/net/Rfc2217SerialDevice.h"
#include "port/net/TcpSerialDevice.h"

namespace port::net {

std::unique_ptr<SerialDevice> OpenNetDevice(std::string_view name, const NetTimeouts& timeouts) {
    const auto address = ParseNetAddress(name);
    if (!address) {
        throw SerialError(FailureKind::BadAddress,
                          "Unable to open com port: the network address is not valid.",
                          "A network port is written tcp://HOST:PORT or rfc2217://HOST:PORT, an "
                          "IPv6 address in brackets (rfc2217://[::1]:2217), the port from 1 to "
                          "65535.");
    }
    const int fd = ConnectTcp(*address, timeouts.connectMs);
    if (address->scheme == NetScheme::Tcp) {
        return std::make_unique<TcpSerialDevice>(fd);
    }
    auto device = std::make_unique<Rfc2217SerialDevice>(fd, *address, timeouts);
    // Runs before the device is handed out; when it throws, the unique_ptr destroys the device and
    // the caller gets the SerialError.
    device->Negotiate();
    return device;
}

} // namespace port::net
