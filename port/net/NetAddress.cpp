#include "port/net/NetAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

// inet_pton, the one system call here.
#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

namespace port::net {
namespace {

struct SchemeName {
    std::string_view prefix;
    NetScheme scheme;
};

constexpr SchemeName Schemes[] = {{"tcp://", NetScheme::Tcp}, {"rfc2217://", NetScheme::Rfc2217}};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Labels of letters, digits, '-' and '_' (found in real host names), joined by single dots; a
// label neither starts nor ends with '-'. IPv4 addresses pass as names of digit labels.
bool IsHostName(std::string_view host) {
    if (host.empty() || host.size() > 253) {
        return false;
    }
    size_t start = 0;
    // Using <= gives a trailing dot one more pass: for "a." start becomes 2, the size, and the
    // empty label found there is refused.
    while (start <= host.size()) {
        size_t end = host.find('.', start);
        if (end == std::string_view::npos) {
            end = host.size();
        }
        std::string_view label = host.substr(start, end - start);
        // The empty test comes first because front() and back() need a character.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
            return false;
        }
        for (char c : label) {
            if (!IsAsciiAlnum(c) && c != '-' && c != '_') {
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

// An IPv6 address, optionally with a zone ("%eth0").
bool IsIpv6Address(std::string_view text) {
    std::string_view zone;
    if (size_t percent = text.find('%'); percent != std::string_view::npos) {
        zone = text.substr(percent + 1);
        // inet_pton gets the address without its zone; the caller's host text still contains it.
        text = text.substr(0, percent);
        if (zone.empty() || zone.size() > 15 || !std::all_of(zone.begin(), zone.end(), [](char c) {
                return IsAsciiAlnum(c) || c == '-' || c == '_' || c == '.';
            })) {
            return false;
        }
    }
    in6_addr address{};
    // The copy supplies the terminating null that inet_pton needs and a string_view may lack.
    return ::inet_pton(AF_INET6, std::string(text).c_str(), &address) == 1;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
    // At most five digits keeps the value within 99999, so from_chars cannot overflow. Leading
    // zeros pass: "00080" is 80.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    unsigned value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    if (value < 1 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

} // namespace

bool IsNetworkName(std::string_view name) {
    return std::any_of(std::begin(Schemes), std::end(Schemes),
                       [name](const SchemeName& s) { return StartsWithNoCase(name, s.prefix); });
}

std::optional<NetAddress> ParseNetAddress(std::string_view name) {
    NetAddress address;
    std::string_view rest;
    for (const SchemeName& s : Schemes) {
        if (StartsWithNoCase(name, s.prefix)) {
            address.scheme = s.scheme;
            rest = name.substr(s.prefix.size());
            break;
        }
    }
    // Covers both a name with no known scheme and one with nothing after it.
    if (rest.empty()) {
        return std::nullopt;
    }
    std::string_view host;
    std::string_view port;
    if (rest.front() == '[') {
        size_t close = rest.find(']');
        // The size test must precede the look at rest[close + 1], which would otherwise read past
        // the end for "[::1]".
        if (close == std::string_view::npos || close + 1 >= rest.size() || rest[close + 1] != ':') {
            return std::nullopt;
        }
        // For "[::1]:4000" close is 4, so host is "::1" and port starts at 6 with "4000".
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
        if (!IsIpv6Address(host)) {
            return std::nullopt;
        }
    } else {
        // Splits at the first colon, so an IPv6 address without brackets fails: "fe80::1:4000"
        // leaves ":1:4000" as the port.
        size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return std::nullopt;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (!IsHostName(host)) {
            return std::nullopt;
        }
    }
    auto number = ParsePort(port);
    if (!number) {
        return std::nullopt;
    }
    address.host = host;
    address.port = *number;
    return address;
}

std::string Describe(const NetAddress& address) {
    // IsHostName admits no colon, so in a parsed address a colon means IPv6; the brackets give
    // "[::1] port 4000".
    const bool v6 = address.host.find(':') != std::string::npos;
    return (v6 ? "[" + address.host + "]" : address.host) + " port " + std::to_string(address.port);
}

} // namespace port::net
