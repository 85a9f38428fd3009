#pragma once
// The serial ports a front end offers, with what is known of each (the device's own name, its
// maker, USB vendor and product id, serial number), and the one text that describes a port in
// the window's port list and in `ombrixa-cli --list`, so both say the same.
// The system's list is read from the file system (sysfs and /dev/serial/by-id on Linux) or the
// registry and the DOS device names (Windows), no toolkit involved. Value types and functions that
// keep no state: any thread.

#include <string>
#include <vector>

namespace port {

struct PortFacts {
    std::string path;         // what opens it: /dev/ttyUSB0, /dev/serial/by-id/..., LOOPBACK
    std::string description;  // the device's name for itself ("FT232R USB UART")
    std::string manufacturer; // "FTDI"
    std::string vendorId;     // USB ids as four lower-case hex digits, "" when not USB
    std::string productId;
    std::string serialNumber;
    std::string sameDeviceAs; // for a stable link (/dev/serial/by-id/...): the node it leads to

    bool operator==(const PortFacts&) const = default;
};

// "FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI", each part only where known;
// "same device as /dev/ttyUSB0" for a stable link; "" when nothing is known.
std::string PortDescription(const PortFacts& port);

// The ports a front end offers: the system's ports, the extra paths (given on the command line;
// a network port's name, tcp:// or rfc2217://, is described as one) and LOOPBACK, each path once
// (the first facts found for it win), sorted as text without regard to letter case.
std::vector<PortFacts> OfferedPorts(std::vector<PortFacts> system,
                                    const std::vector<std::string>& extra);

struct SystemPortList {
    std::vector<PortFacts> ports;
    bool readable = true; // false when the system's list of terminals could not be read
    std::string where;    // where the system keeps that list, for a message that names it
};

// Where a Linux system shows its serial ports; tests point both at a tree of their own. Windows
// keeps its list in the registry and ignores these.
struct PortFolders {
    std::string sysClassTty = "/sys/class/tty";
    std::string dev = "/dev"; // device nodes, and the stable links in serial/by-id
};

// The terminals backed by hardware (a USB adapter or modem, a UART that is present), whose
// node exists, plus the stable links of /dev/serial/by-id that lead to an existing node.
// Virtual consoles and UART slots without a chip are left out. Not sorted.
SystemPortList ListSystemPorts(const PortFolders& folders = {});

} // namespace port
