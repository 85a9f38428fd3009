// Network port names are taken only when well formed: a host (a name, IPv4, or IPv6 in
// brackets), a port from 1 to 65535 and nothing else.

#include "port/net/NetAddress.h"

#include <gtest/gtest.h>

using port::net::NetAddress;
using port::net::NetScheme;

// The cases sit on the accepted limits: ports 1 and 65535, a scheme in capitals, and a host with a
// hyphen and an underscore. Brackets only delimit an IPv6 host, so the parsed host is "::1"
// without them, while a zone such as "%eth0" stays part of it.
TEST(NetAddress, WellFormedNamesAndTheirParts) {
    const struct {
        const char* name;
        NetAddress address;
    } cases[] = {
        {"tcp://localhost:4000", {NetScheme::Tcp, "localhost", 4000}},
        {"TCP://192.168.1.20:1", {NetScheme::Tcp, "192.168.1.20", 1}},
        {"rfc2217://port-server_2.example.com:65535",
         {NetScheme::Rfc2217, "port-server_2.example.com", 65535}},
        {"rfc2217://[::1]:2217", {NetScheme::Rfc2217, "::1", 2217}},
        {"tcp://[fe80::1%eth0]:7000", {NetScheme::Tcp, "fe80::1%eth0", 7000}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(port::net::IsNetworkName(c.name)) << c.name;
        const auto address = port::net::ParseNetAddress(c.name);
        // The result is dereferenced next, so a failed parse has to end the test here; EXPECT_TRUE
        // would go on to read an empty result.
        ASSERT_TRUE(address) << c.name;
        EXPECT_EQ(*address, c.address) << c.name;
    }
    // The brackets dropped in parsing come back in the text shown for an IPv6 host.
    EXPECT_EQ(port::net::Describe({NetScheme::Tcp, "::1", 80}), "[::1] port 80");
}

// The last name guards against a wrapping port number: 99999999999 cut to 16 bits is 59391, which
// would pass as a valid port.
TEST(NetAddress, MalformedNamesAreRefused) {
    for (const char* name : {"tcp://",
                             "tcp://host",
                             "tcp://host:",
                             "tcp://:4000",
                             "tcp://host:0",
                             "tcp://host:65536",
                             "tcp://host:+80",
                             "tcp://host:80/",
                             "tcp://host:80?x",
                             "tcp://host:80 ",
                             "tcp://a b:80",
                             "tcp://host;rm -rf ~:80",
                             "tcp://$(reboot):80",
                             "tcp://../dev/ttyS0:80",
                             "tcp://-x:80",
                             "tcp://a..b:80",
                             "tcp://::1:80",
                             "tcp://[::1]80",
                             "tcp://[::1]:",
                             "tcp://[zz::1]:80",
                             "tcp://[::1%]:80",
                             "tcp://[::1%a/b]:80",
                             "rfc2217://host:99999999999"}) {
        // A known scheme is enough here, however malformed the rest, so IsNetworkName alone does
        // not promise an address.
        EXPECT_TRUE(port::net::IsNetworkName(name)) << name;
        EXPECT_FALSE(port::net::ParseNetAddress(name)) << name;
    }
    // "tcp:host:80" lacks the slashes and "udp" is no known scheme.
    for (const char* name : {"/dev/ttyUSB0", "LOOPBACK", "tcp:host:80", "udp://host:80", ""}) {
        EXPECT_FALSE(port::net::IsNetworkName(name)) << name;
    }
}
