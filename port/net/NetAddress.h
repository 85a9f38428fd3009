#pragma once
// Network port names: "tcp://HOST:PORT" (a raw TCP connection that stands in for a serial line)
// and "rfc2217://HOST:PORT" (a Telnet connection to a port server that also carries the line
// settings and modem lines). HOST is a host name, an IPv4 address or an IPv6 address in brackets
// ("[fe80::1%eth0]"); PORT is 1 to 65535. Nothing else may follow, so a name never carries a
// path, a query or anything a shell could act on. Functions without state: any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace port::net {

enum class NetScheme : uint8_t { Tcp, Rfc2217 };

struct NetAddress {
    NetScheme scheme = NetScheme::Tcp;
    std::string host; // without the brackets of an IPv6 address
    uint16_t port = 0;

    bool operator==(const NetAddress&) const = default;
};

// True for a name that starts with one of the schemes (letter case aside): such a name is opened
// as a network port, never as a device path, and a malformed rest is an error of its own.
bool IsNetworkName(std::string_view name);

// The address of a network port name; nullopt when the name is no well-formed network name.
std::optional<NetAddress> ParseNetAddress(std::string_view name);

// "HOST port PORT", with brackets around an IPv6 address, for messages.
std::string Describe(const NetAddress& address);

} // namespace port::net
