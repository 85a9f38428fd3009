// ombrixa-cli --pass-through run as a separate process: the test plays both the device's far end
// (a pseudo-terminal pair) and the program that opens the link.
#include "CliProcess.h"
#include "support/LinkProgram.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"
#include "support/TerminalRate.h"
#include "support/VanishingPort.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <termios.h>
#include <unistd.h>

namespace clitest {
// The output baud rate of a terminal's settings, 0 when they cannot be read.
uint32_t OutputSpeedOf(int fd) {
    testsupport::TerminalRate rate;
    return testsupport::ReadTerminalRate(fd, rate) ? rate.BaudRate : 0;
}
} // namespace clitest

using namespace std::chrono_literals;
using namespace clitest;

namespace {

// The hex pairs ombrixa-cli prints for these bytes.
std::string HexOf(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : bytes) {
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Every byte value once.
std::string AllBytes() {
    std::string bytes;
    for (int value = 0; value < 256; ++value) {
        bytes += char(value);
    }
    return bytes;
}

// The data of the traffic lines in one direction that make up `count` hex pairs, joined: a
// chunk the kernel split may come as more than one line.
std::string LinesData(Cli& cli, char direction, size_t pairs) {
    std::string data;
    while (data.size() < pairs * 3 - 1) {
        const std::string line = cli.OutLine();
        if (line.empty() || line[0] != direction ||
            !IsTrafficLine(line, direction, line.substr(15))) {
            ADD_FAILURE() << "not a " << direction << " line: " << line;
            break;
        }
        data += (data.empty() ? "" : " ") + line.substr(15);
    }
    return data;
}

// Starts the monitor and waits for its opening messages; empty when they did not come.
std::string StartedLink(Cli& cli, const testsupport::PtyPair& device, const std::string& link) {
    if (cli.ErrLine() != PortOpenLine(device.SlavePath()) ||
        cli.ErrLine().rfind("Pass-through open: " + link + " (/dev/pts/", 0) != 0) {
        return "";
    }
    cli.ErrLine(); // what is not passed on
    return link;
}

} // namespace

TEST(CliPassThrough, BytesPassBothWaysAndArePrinted) {
    testsupport::PtyPair device;
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV0").string();
    Cli cli({"--port", device.SlavePath(), "--pass-through", link});
    ASSERT_EQ(StartedLink(cli, device, link), link);

    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    EXPECT_EQ(cli.ErrLine(), "A program opened " + link + ".");

    program.Write("AT\r");
    EXPECT_EQ(device.Read(3, 3s), "AT\r");
    std::string line = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(line, 'T', "41 54 0D")) << line;

    device.Write("OK\r\n");
    EXPECT_EQ(program.Read(4), "OK\r\n");
    line = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(line, 'R', "4F 4B 0D 0A")) << line;

    // Every byte value, unchanged both ways, and printed as it passed.
    const std::string all = AllBytes();
    program.Write(all);
    EXPECT_EQ(device.Read(256, 3s), all);
    EXPECT_EQ(LinesData(cli, 'T', 256), HexOf(all));
    device.Write(all);
    EXPECT_EQ(program.Read(256), all);
    EXPECT_EQ(LinesData(cli, 'R', 256), HexOf(all));

    // A baud rate the program sets reaches the device.
    ASSERT_EQ(OutputSpeedOf(device.SlaveKeeper()), 9600u);
    ASSERT_TRUE(program.SetSpeed(B57600));
    EXPECT_EQ(cli.ErrLine(),
              "The program's line settings were applied to the device (57600 baud).");
    EXPECT_EQ(OutputSpeedOf(device.SlaveKeeper()), 57600u);

    // Ended by a signal: the link goes with it.
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Wait(1s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// Character modes, and lines grouped by the read interval: two writes 100 ms apart are two lines,
// each cut off from the next by the quiet between them.
TEST(CliPassThrough, CharacterModesAndGrouping) {
    testsupport::PtyPair device;
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV1").string();
    Cli cli({"--port", device.SlavePath(), "--pass-through", link, "--ascii-receive",
             "--ascii-send", "--read-interval", "50"});
    ASSERT_EQ(StartedLink(cli, device, link), link);
    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    ASSERT_NE(cli.ErrLine(), "");
    program.Write("ab");
    std::this_thread::sleep_for(150ms);
    program.Write("cd");
    EXPECT_EQ(device.Read(4, 3s), "abcd");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'T', "ab"));
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'T', "cd"));
    device.Write("xy");
    EXPECT_EQ(program.Read(2), "xy");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'R', "xy"));
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(1s), 0);
}

TEST(CliPassThrough, ADeviceThatGoesEndsItAndTheProgramSeesAHangUp) {
    testsupport::PtyPair device;
    testsupport::TempFolder folder;
    const std::string link = (folder.Path() / "ttyV2").string();
    Cli cli({"--port", device.SlavePath(), "--pass-through", link});
    ASSERT_EQ(StartedLink(cli, device, link), link);
    testsupport::LinkProgram program(link);
    ASSERT_TRUE(program.Opened());
    ASSERT_NE(cli.ErrLine(), "");
    device.CloseMaster();
    EXPECT_EQ(cli.ErrLine(), "The device " + device.SlavePath() + " has gone away.");
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(program.Read(1), ""); // the end of its file
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// With --reconnect the device's going is waited for: the link goes with it and the program sees
// the hang-up; once the device is back the same link is made again and bytes flow both ways.
TEST(CliPassThrough, ReconnectMakesTheLinkAgainOnceTheDeviceIsBack) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort device(folder.Path() / "board");
    const std::string link = (folder.Path() / "ttyV3").string();
    Cli cli({"--port", device.Link(), "--pass-through", link, "--reconnect"});
    const std::string opened = PortOpenLine(device.Link());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(cli.ErrLine(), opened);
        ASSERT_EQ(cli.ErrLine().rfind("Pass-through open: " + link + " (/dev/pts/", 0), 0u);
        cli.ErrLine(); // what is not passed on
        testsupport::LinkProgram program(link);
        ASSERT_TRUE(program.Opened());
        EXPECT_EQ(cli.ErrLine(), "A program opened " + link + ".");
        program.Write("hi");
        EXPECT_EQ(device.Pty().Read(2, 3s), "hi");
        EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'T', "68 69"));
        device.Pty().Write("ok");
        EXPECT_EQ(program.Read(2), "ok");
        EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'R', "6F 6B"));

        device.Vanish();
        EXPECT_EQ(cli.ErrLine(),
                  "The device " + device.Link() + " has gone away; waiting for it to come back.");
        EXPECT_EQ(program.Read(1), ""); // the hang-up
        EXPECT_FALSE(std::filesystem::is_symlink(link));
        device.Return();
    }
    ASSERT_EQ(cli.ErrLine(), opened);
    ASSERT_NE(cli.ErrLine(), "");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Wait(1s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST(CliPassThrough, OptionErrors) {
    testsupport::PtyPair device;
    testsupport::TempFolder folder;
    const std::string file = (folder.Path() / "taken").string();
    std::ofstream(file) << "mine";
    {
        Cli cli({"--port", device.SlavePath(), "--pass-through", file});
        ASSERT_NE(cli.ErrLine(), ""); // the port opens
        const std::string refusal = cli.ErrLine();
        EXPECT_NE(refusal.find(file), std::string::npos) << refusal;
        EXPECT_EQ(cli.Wait(), 1);
    }
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "mine");

    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--pass-through", file + "2"}, "ombrixa-cli: --pass-through needs --port, the device"},
        {{"--port", device.SlavePath(), "--pass-through="},
         "ombrixa-cli: bad value for --pass-through: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Cli cli(c.args);
        EXPECT_EQ(cli.ErrLine(), c.error);
        EXPECT_EQ(cli.Wait(), 2);
    }
}
