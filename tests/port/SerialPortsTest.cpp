// The port list read from a fake sysfs and /dev, and the one description text of a port.
#include "port/SerialPorts.h"
#include "support/FakePortTree.h"

#include <gtest/gtest.h>

using port::PortFacts;
using testsupport::FakePortTree;

namespace {

PortFacts Facts(std::string path, std::string description, std::string manufacturer = {},
                std::string vendorId = {}, std::string productId = {},
                std::string serialNumber = {}, std::string sameDeviceAs = {}) {
    return {std::move(path),        std::move(description), std::move(manufacturer),
            std::move(vendorId),    std::move(productId),   std::move(serialNumber),
            std::move(sameDeviceAs)};
}

} // namespace

TEST(SerialPorts, HardwarePortsAndStableLinksAreListedWithTheirFacts) {
    FakePortTree tree;
    const port::SystemPortList system = port::ListSystemPorts(tree.Folders());
    ASSERT_TRUE(system.readable);
    // Left out: the empty UART slot ttyS1, the console tty0, ttyUSB1 without a node and the
    // by-id link whose device is gone. A modem without a product text is named by its interface.
    const std::vector<PortFacts> expected = {
        Facts(tree.Path("serial/by-id/") + FakePortTree::AdapterLink, "", "", "", "", "",
              tree.Path("ttyUSB0")),
        Facts(tree.Path("ttyACM0"), "Board CDC", "Raspberry Pi", "2e8a", "000a",
              "E6614C311B7A5A2F"),
        Facts(tree.Path("ttyS0"), "16550A UART"),
        Facts(tree.Path("ttyUSB0"), "FT232R USB UART", "FTDI", "0403", "6001", "A50285BI"),
        Facts("LOOPBACK", "built-in loopback plug"),
    };
    EXPECT_EQ(port::OfferedPorts(system.ports, {}), expected);
}

TEST(SerialPorts, AnUnreadableTerminalListIsReported) {
    port::PortFolders folders{"/nonexistent/ombrixa/class/tty", "/nonexistent/ombrixa/dev"};
    const port::SystemPortList system = port::ListSystemPorts(folders);
    EXPECT_FALSE(system.readable);
    EXPECT_TRUE(system.ports.empty());
}

TEST(SerialPorts, DescriptionTexts) {
    struct Case {
        PortFacts port;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Facts("/dev/ttyUSB0", "FT232R USB UART", "FTDI", "0403", "6001", "A50285BI"),
         "FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI"},
        // A maker already named in the product text is not repeated.
        {Facts("/dev/ttyUSB0", "FTDI USB Serial", "ftdi", "0403", "6015"),
         "FTDI USB Serial, USB 0403:6015"},
        {Facts("/dev/ttyUSB1", "", "", "1a86", "7523"), "USB 1a86:7523"},
        {Facts("/dev/ttyACM0", "", "Arduino (www.arduino.cc)", "2341", "0043", "75833"),
         "Arduino (www.arduino.cc), USB 2341:0043, serial 75833"},
        {Facts("/dev/ttyS0", "16550A UART"), "16550A UART"},
        {Facts("/dev/serial/by-id/usb-x", "", "", "", "", "", "/dev/ttyUSB0"),
         "same device as /dev/ttyUSB0"},
        {Facts("/dev/pts/5", ""), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port::PortDescription(c.port), c.text) << c.port.path;
    }
}

TEST(SerialPorts, OfferedPortsAreSortedOnceEachWithLoopback) {
    const std::vector<PortFacts> system = {Facts("/dev/ttyUSB0", "FT232R USB UART"),
                                           Facts("/dev/ttyS0", "16550A UART")};
    const std::vector<std::string> extra = {"/dev/pts/5", "/dev/ttyUSB0", "/dev/PTS/7", "LOOPBACK"};
    std::vector<std::string> paths;
    std::string adapter;
    for (const PortFacts& port : port::OfferedPorts(system, extra)) {
        paths.push_back(port.path);
        if (port.path == "/dev/ttyUSB0") {
            adapter = port.description;
        }
    }
    // Sorted without regard to case; a path given again keeps what the system knows of it.
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev/pts/5", "/dev/PTS/7", "/dev/ttyS0",
                                               "/dev/ttyUSB0", "LOOPBACK"}));
    EXPECT_EQ(adapter, "FT232R USB UART");

    // Network ports given by name say what they are.
    std::vector<std::string> descriptions;
    for (const PortFacts& port :
         port::OfferedPorts({}, {"tcp://10.0.0.9:4001", "rfc2217://[::1]:2217"})) {
        descriptions.push_back(port.path + " " + port::PortDescription(port));
    }
    EXPECT_EQ(descriptions,
              (std::vector<std::string>{"LOOPBACK built-in loopback plug",
                                        "rfc2217://[::1]:2217 network port, RFC 2217 port server",
                                        "tcp://10.0.0.9:4001 network port, raw TCP"}));
}
