/*
 * Turns the facts known about serial ports into the list a front end offers and into one line of
 * text for each port. OfferedPorts joins three sources into one vector, drops empty and repeated
 * paths, and sorts what is left. It writes descriptions only for network names that parse and for
 * the loopback; PortDescription builds its text from whatever fields are filled. Neither keeps
 * state between calls.
 */
#include "port/SerialPorts.h"

#include "port/SerialDevice.h"
#include "port/net/NetAddress.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace port {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

std::string PortDescription(const PortFacts& port) {
    if (!port.sameDeviceAs.empty()) {
        return "same device as " + port.sameDeviceAs;
    }
    std::vector<std::string> parts;
    if (!port.description.empty()) {
        parts.push_back(port.description);
    }
    // Makers often repeat their name in the product text ("FTDI" in "FTDI USB Serial").
    if (!port.manufacturer.empty() &&
        Lower(port.description).find(Lower(port.manufacturer)) == std::string::npos) {
        parts.push_back(port.manufacturer);
    }
    // One id is enough, so a missing product id leaves "USB 0403:".
    if (!port.vendorId.empty() || !port.productId.empty()) {
        parts.push_back("USB " + port.vendorId + ":" + port.productId);
    }
    if (!port.serialNumber.empty()) {
        parts.push_back("serial " + port.serialNumber);
    }
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : ", ") + part;
    }
    return text;
}

std::vector<PortFacts> OfferedPorts(std::vector<PortFacts> system,
                                    const std::vector<std::string>& extra) {
    for (const std::string& path : extra) {
        PortFacts& port = system.emplace_back();
        port.path = path;
        if (auto address = net::ParseNetAddress(path)) {
            port.description = address->scheme == net::NetScheme::Tcp
                                   ? "network port, raw TCP"
                                   : "network port, RFC 2217 port server";
        }
    }
    // Added last, so an earlier entry with the same path wins the duplicate check below.
    PortFacts& loopback = system.emplace_back();
    loopback.path = LoopbackDeviceName;
    loopback.description = "built-in loopback plug";
    std::vector<PortFacts> offered;
    std::unordered_set<std::string> seen;
    for (PortFacts& port : system) {
        // Compares paths exactly, so two that differ only in letter case both stay.
        if (!port.path.empty() && seen.insert(port.path).second) {
            offered.push_back(std::move(port));
        }
    }
    std::stable_sort(offered.begin(), offered.end(), [](const PortFacts& a, const PortFacts& b) {
        return Lower(a.path) < Lower(b.path);
    });
    return offered;
}

} // namespace port
