#pragma once
// A small sysfs and /dev in a temporary folder, shaped as Linux shows serial hardware: a USB
// serial adapter (ttyUSB0) with its stable by-id link, a USB modem without a product text
// (ttyACM0), a UART that is present (ttyS0) and an empty UART slot (ttyS1), a virtual console
// (tty0), a USB tty whose node is missing (ttyUSB1) and a by-id link whose device is gone.
// Device nodes are plain files: only their names matter to the port list.

#include "port/SerialPorts.h"
#include "support/TempFolder.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class FakePortTree {
public:
    static constexpr const char* AdapterLink = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";

    FakePortTree() : folder_("ombrixa-ports-"), root_(folder_.Path()) {
        const std::string adapter = "devices/pci0/usb1/1-1";
        UsbDevice(adapter, {"0403", "6001", "FT232R USB UART", "FTDI", "A50285BI"},
                  "FT232R USB UART");
        Tty("ttyUSB0", adapter + "/1-1:1.0/ttyUSB0");
        const std::string modem = "devices/pci0/usb1/1-2";
        UsbDevice(modem, {"2e8a", "000a", "", "Raspberry Pi", "E6614C311B7A5A2F"}, "Board CDC");
        Tty("ttyACM0", modem + "/1-2:1.0");
        Tty("ttyS0", "devices/pnp0/00:01");
        Write("class/tty/ttyS0/type", "4");
        Tty("ttyS1", "devices/platform/serial8250");
        Write("class/tty/ttyS1/type", "0");
        std::filesystem::create_directories(Sys() / "class/tty/tty0");
        Node("tty0");
        Tty("ttyUSB1", "devices/pci0/usb1/1-3/1-3:1.0/ttyUSB1", false);
        std::filesystem::create_directories(Dev() / "serial/by-id");
        std::filesystem::create_symlink("../../ttyUSB0", Dev() / "serial/by-id" / AdapterLink);
        std::filesystem::create_symlink("../../ttyUSB9", Dev() / "serial/by-id/usb-gone-if00");
    }
    FakePortTree(const FakePortTree&) = delete;
    FakePortTree& operator=(const FakePortTree&) = delete;

    port::PortFolders Folders() const { return {Sys() / "class/tty", Dev()}; }
    std::filesystem::path Sys() const { return root_ / "sys"; }
    std::filesystem::path Dev() const { return root_ / "dev"; }
    std::string Path(const std::string& name) const { return (Dev() / name).string(); }

private:
    void Write(const std::string& file, const std::string& text) {
        const std::filesystem::path path = Sys() / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text << "\n";
    }
    // A USB device with its first interface; an empty text is an attribute it lacks.
    void UsbDevice(const std::string& folder, const std::array<std::string, 5>& attributes,
                   const std::string& interface) {
        const char* names[] = {"idVendor", "idProduct", "product", "manufacturer", "serial"};
        for (size_t i = 0; i < attributes.size(); ++i) {
            if (!attributes[i].empty()) {
                Write(folder + "/" + names[i], attributes[i]);
            }
        }
        const std::string port = std::filesystem::path(folder).filename().string();
        Write(folder + "/" + port + ":1.0/interface", interface);
    }
    void Node(const std::string& name) {
        std::filesystem::create_directories(Dev());
        std::ofstream(Dev() / name).put('\0');
    }
    // A tty class entry whose device link leads to `device` (created), with a node when asked.
    void Tty(const std::string& name, const std::string& device, bool node = true) {
        const std::filesystem::path entry = Sys() / "class/tty" / name;
        std::filesystem::create_directories(entry);
        std::filesystem::create_directories(Sys() / device);
        std::filesystem::create_directory_symlink("../../../" + device, entry / "device");
        if (node) {
            Node(name);
        }
    }

    TempFolder folder_;
    std::filesystem::path root_;
};

} // namespace testsupport
