#pragma once
// Opening a network port by its name (NetAddress.h): tcp:// gives a TcpSerialDevice,
// rfc2217:// an Rfc2217SerialDevice whose Telnet option has been agreed. Any thread; blocks for
// at most the connect time-out plus, for rfc2217://, the negotiation time-out.

#include "port/SerialDevice.h"
#include "port/net/NetConnect.h"

#include <memory>
#include <string_view>

namespace port::net {

// Raises SerialError with an open failure's message (SerialTypes.h) for a malformed name, an
// unknown host, a refused, silent or closed connection, or a server without the serial option.
std::unique_ptr<SerialDevice> OpenNetDevice(std::string_view name,
                                            const NetTimeouts& timeouts = {});

} // namespace port::net
