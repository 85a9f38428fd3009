// The system's serial ports as Linux shows them in sysfs: every entry of the tty class with a
// device behind it. USB facts come from the USB device above the tty in the device tree; the
// stable names come from the links in /dev/serial/by-id.

#include "port/SerialPorts.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace port {
namespace {

namespace fs = std::filesystem;

// The UART a serial-core port found (its "type" attribute); 0 means no chip answered, the slot
// is empty. Only the common chips are named.
constexpr std::array<const char*, 11> UartNames = {nullptr,  "8250",     "16450", "16550",
                                                   "16550A", "Cirrus",   "16650", "16650V2",
                                                   "16750",  "Startech", "16C950"};

// The first line of a sysfs attribute, or nullopt when it cannot be read.
std::optional<std::string> Attribute(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) {
        return std::nullopt;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

std::string Text(const fs::path& file) {
    return Attribute(file).value_or("");
}

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// USB facts of the device the tty hangs off: the first folder above it with a vendor id. A USB
// serial adapter's tty sits two levels below its USB device (port, interface), a modem's one.
void AddUsbFacts(const fs::path& device, PortFacts& port) {
    std::error_code error;
    fs::path folder = fs::canonical(device, error);
    if (error) {
        return;
    }
    fs::path below;
    for (int level = 0; level < 4 && folder.has_relative_path(); ++level) {
        if (Exists(folder / "idVendor")) {
            port.vendorId = Text(folder / "idVendor");
            port.productId = Text(folder / "idProduct");
            port.description = Text(folder / "product");
            port.manufacturer = Text(folder / "manufacturer");
            port.serialNumber = Text(folder / "serial");
            if (port.description.empty() && !below.empty()) {
                port.description = Text(below / "interface");
            }
            return;
        }
        below = folder;
        folder = folder.parent_path();
    }
}

// A tty backed by hardware, or nullopt for a virtual one, an empty UART slot, or a terminal
// without a device node.
std::optional<PortFacts> HardwarePort(const fs::directory_entry& entry, const fs::path& dev) {
    const fs::path folder = entry.path();
    if (!Exists(folder / "device")) {
        return std::nullopt; // virtual consoles, ptmx, console
    }
    PortFacts port;
    if (std::optional<std::string> type = Attribute(folder / "type")) {
        unsigned number = 0;
        try {
            number = unsigned(std::stoul(*type));
        } catch (const std::exception&) {
            return std::nullopt;
        }
        if (number == 0) {
            return std::nullopt;
        }
        if (number < UartNames.size()) {
            port.description = std::string(UartNames[number]) + " UART";
        }
    }
    // Names of nodes in sub-folders of /dev carry '!' for '/' in sysfs.
    std::string name = folder.filename().string();
    std::replace(name.begin(), name.end(), '!', '/');
    const fs::path node = dev / name;
    if (!Exists(node)) {
        return std::nullopt;
    }
    port.path = node.string();
    AddUsbFacts(folder / "device", port);
    return port;
}

void AddStableLinks(const fs::path& folder, std::vector<PortFacts>& ports) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (linkError || !Exists(entry.path())) {
            continue; // not a link, or one whose device is gone
        }
        const fs::path node = target.is_absolute() ? target : (folder / target).lexically_normal();
        PortFacts& link = ports.emplace_back();
        link.path = entry.path().string();
        link.sameDeviceAs = node.string();
    }
}

} // namespace

SystemPortList ListSystemPorts(const PortFolders& folders) {
    SystemPortList list;
    list.where = folders.sysClassTty;
    std::error_code error;
    fs::directory_iterator entries(folders.sysClassTty, error);
    if (error) {
        list.readable = false;
    }
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        if (std::optional<PortFacts> port = HardwarePort(*entries, folders.dev)) {
            list.ports.push_back(std::move(*port));
        }
    }
    AddStableLinks(fs::path(folders.dev) / "serial" / "by-id", list.ports);
    return list;
}

} // namespace port
