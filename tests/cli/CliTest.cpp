// ombrixa-cli run as a separate process against a real pseudo-terminal pair.
#include "CliProcess.h"
#include "cli/PortListing.h"
#include "engine/Connection.h"
#include "packaging/Version.h"
#include "support/FakePortTree.h"
#include "support/PtyPair.h"
#include "support/TcpPeer.h"
#include "support/TempFolder.h"
#include "support/VanishingPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <sstream>
#include <sys/ioctl.h>
#include <vector>

using namespace std::chrono_literals;
using namespace clitest;

TEST(Cli, MonitorsSendsAndEndsWithItsInput) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath()});
    ASSERT_EQ(cli.ErrLine(), PortOpenLine(pty.SlavePath()));
    pty.Write("\x01\x02\x03");
    std::string received = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(received, 'R', "01 02 03")) << received;

    cli.Input("0d0a\n");
    EXPECT_EQ(pty.Read(2, 3s), "\r\n");
    std::string sent = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(sent, 'T', "0D 0A")) << sent;

    // A second monitor on the same port is refused.
    Cli second({"--port", pty.SlavePath()});
    EXPECT_EQ(second.ErrLine(), engine::TextPortInUse);
    EXPECT_EQ(second.Wait(), 1);

    // End of input: the last line is still sent, and what arrives within 500 ms is printed.
    cli.Input("41");
    cli.CloseInput();
    pty.Write("\x05"); // at once, well inside the 500 ms even on a loaded machine
    EXPECT_EQ(pty.Read(1, 3s), "A");
    EXPECT_EQ(cli.Wait(), 0);
    std::string rest = cli.RestOfOutput();
    EXPECT_NE(rest.find("]41\n"), std::string::npos) << rest;
    EXPECT_NE(rest.find("]05\n"), std::string::npos) << rest;
}

TEST(Cli, CharacterModesAndARejectedLine) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath(), "--ascii-receive", "--ascii-send", "--baud", "31250",
             "--parity", "mark", "--stop-bits=1.5", "--data-bits", "7"});
    ASSERT_EQ(cli.ErrLine(), "Port open: [" + pty.SlavePath() + ",31250,Mark,7,1.5]");
    cli.Input("a\\rb\n");
    EXPECT_EQ(pty.Read(3, 3s), "a\rb");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'T', "a\\rb"));
    pty.Write("xy");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'R', "xy"));
    cli.CloseInput();
    EXPECT_EQ(cli.Wait(), 0);

    // A rejected line is named by its number in the input and its text, quoted in ASCII (\" \\ \t
    // \r escaped, other bytes outside printable ASCII as \xHH). The lines after it still go out.
    Cli hex({"--port", pty.SlavePath()});
    ASSERT_NE(hex.ErrLine(), "");
    hex.Input("0D 0\n42\n\nx\"y\\z\t\x01\xC3\xA9\n4G\r\n43\n");
    const std::string rejected = std::string(engine::TextNotHex) + " Input line ";
    EXPECT_EQ(hex.ErrLine(), rejected + "1: \"0D 0\"");
    EXPECT_EQ(hex.ErrLine(), rejected + "4: \"x\\\"y\\\\z\\t\\x01\\xC3\\xA9\"");
    EXPECT_EQ(hex.ErrLine(), rejected + "5: \"4G\"");
    EXPECT_EQ(pty.Read(2, 3s), "BC");
    hex.CloseInput();
    EXPECT_EQ(hex.Wait(), 1);
}

// The exit status, or -1 when the process has not ended within 1 s of the signal.
int EndsWithinASecondOf(Cli& cli, int signal) {
    cli.Signal(signal);
    return cli.Wait(1s);
}

TEST(Cli, SignalsCloseThePortAndExitZero) {
    testsupport::PtyPair pty;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Cli cli({"--port", pty.SlavePath()});
        ASSERT_NE(cli.ErrLine(), "");
        EXPECT_EQ(EndsWithinASecondOf(cli, signal), 0);
    }
    // The port was released: it opens again.
    Cli again({"--port", pty.SlavePath()});
    EXPECT_EQ(again.ErrLine(), PortOpenLine(pty.SlavePath()));
}

// Data keeps coming while standard output is a full pipe nobody reads: the signal still ends
// the program at once, and the lines it could not write are counted on standard error.
TEST(Cli, ASignalEndsItWhileStandardOutputTakesNothing) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath()});
    cli.ShrinkOutputPipe();
    ASSERT_NE(cli.ErrLine(), "");
    const std::string burst(1000, '\x41');
    // Bursts go on until the pipe has stayed as full as it gets for ten of them: the output
    // is stuck, and the lines of those bursts have nowhere to go.
    int unread = 0, unchanged = 0;
    for (int i = 0; i < 300 && unchanged < 10; ++i) {
        pty.Write(burst);
        std::this_thread::sleep_for(30ms);
        const int now = cli.OutputUnread();
        unchanged = now > 0 && now == unread ? unchanged + 1 : 0;
        unread = now;
    }
    ASSERT_EQ(unchanged, 10);
    EXPECT_EQ(EndsWithinASecondOf(cli, SIGTERM), 1);
    EXPECT_NE(cli.ErrLine().find("traffic lines were not written"), std::string::npos);
    Cli again({"--port", pty.SlavePath()});
    EXPECT_EQ(again.ErrLine(), PortOpenLine(pty.SlavePath()));
}

// The input has ended and the last line is being written to a far end that reads nothing:
// the signal breaks the write off.
TEST(Cli, ASignalEndsItAfterTheInputWhileTheDeviceTakesNothing) {
    testsupport::PtyPair pty;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Cli cli({"--port", pty.SlavePath()});
        ASSERT_NE(cli.ErrLine(), "");
        std::string line;
        for (int i = 0; i < 40000; ++i) { // more than a pseudo-terminal holds
            line += "55 ";
        }
        cli.Input(line + "\n");
        cli.CloseInput();
        // The write is under way once the far end holds its first bytes.
        ASSERT_TRUE(Eventually([&] { return Unread(pty.Master()) != 0; }));
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(EndsWithinASecondOf(cli, signal), 0);
        ::tcflush(pty.Master(), TCIOFLUSH);
    }
}

// A far end that reads nothing: the line's write ends with its write time-out (1.1 s for a
// byte), the device having taken none of it. It is not echoed, standard error says so, and the
// exit code is 1; the far end gets nothing of it.
TEST(Cli, ALineTheDeviceDoesNotTakeIsReportedAndNotEchoed) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath()});
    ASSERT_NE(cli.ErrLine(), "");
    FillTowardsTheFarEnd(pty);
    cli.Input("5A\n");
    cli.CloseInput();
    EXPECT_EQ(cli.ErrLine(), "Not sent: \"5A\" (" + std::string(engine::TextWriteTimedOut) + ").");
    EXPECT_EQ(cli.Wait(), 1);
    EXPECT_EQ(cli.RestOfOutput(), "");
    const std::string arrived = pty.Read(1 << 20, 300ms);
    EXPECT_NE(arrived.size(), 0u);
    EXPECT_EQ(arrived.find('Z'), std::string::npos);
}

// More lines than the send queue holds: input waits while the queue is full, and every line
// reaches the far end in order.
TEST(Cli, EveryInputLineReachesTheFarEnd) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath()});
    ASSERT_NE(cli.ErrLine(), "");
    std::string input, expected;
    for (int i = 0; i < 20000; ++i) {
        char line[8];
        std::snprintf(line, sizeof line, "%02X %02X\n", i / 256, i % 256);
        input += line;
        expected += char(i / 256);
        expected += char(i % 256);
    }
    size_t echoes = 0;
    std::thread output([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(cli.OutputFd(), buffer, sizeof buffer)) > 0;) {
            echoes += size_t(std::count(buffer, buffer + n, '\n'));
        }
    });
    std::thread feeder([&] {
        cli.Input(input); // waits while the program holds its input back
        cli.CloseInput();
    });
    const std::string received = pty.Read(expected.size(), 120s);
    feeder.join();
    EXPECT_EQ(cli.Wait(10s), 0);
    output.join();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
    EXPECT_EQ(echoes, 20000u);
}

TEST(Cli, HelpAndVersionAnswerOnStandardOutput) {
    Cli help({"--help"});
    EXPECT_EQ(help.OutLine(), "Usage: ombrixa-cli --port PATH [OPTION]...");
    EXPECT_EQ(help.Wait(), 0);
    Cli version({"--version"});
    EXPECT_EQ(version.OutLine(), std::string("ombrixa-cli (Kestrova Ombrixa) ") + ombrixa::Version);
    EXPECT_EQ(version.Wait(), 0);
}

TEST(Cli, OpenFailuresAndBadArguments) {
    {
        Cli cli({"--port", "/dev/ombrixa-no-such-port"});
        EXPECT_EQ(cli.ErrLine(), engine::TextPortMissing);
        EXPECT_EQ(cli.Wait(), 1);
    }
    {
        // Two lines: what went wrong, then what the path is instead.
        Cli cli({"--port", "/dev/null"});
        EXPECT_EQ(cli.ErrLine(), "Unable to open com port: the path is not a serial port.");
        EXPECT_EQ(cli.ErrLine().rfind("/dev/null is a device, but not a terminal. ", 0), 0u);
        EXPECT_EQ(cli.Wait(), 1);
    }
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{}, "--port is required"},
        {{"--port"}, "missing value for --port"},
        {{"--port", "LOOPBACK", "--bogus"}, "unknown option '--bogus'"},
        {{"--port", "LOOPBACK", "stray"}, "unknown option 'stray'"},
        {{"--port", "LOOPBACK", "--port", "LOOPBACK"}, "--port given twice"},
        {{"--port", "LOOPBACK", "--baud", "49"}, "bad value for --baud: 49"},
    };
    for (const auto& [args, reason] : bad) {
        Cli cli(args);
        EXPECT_EQ(cli.ErrLine(), "ombrixa-cli: " + reason);
        EXPECT_EQ(cli.ErrLine(), "Try 'ombrixa-cli --help' for more information.");
        EXPECT_EQ(cli.OutLine(200ms), "");
        EXPECT_EQ(cli.Wait(), 2);
    }
}

TEST(Cli, VanishedPortEndsTheMonitor) {
    testsupport::PtyPair pty;
    Cli cli({"--port", pty.SlavePath()});
    ASSERT_NE(cli.ErrLine(), "");
    pty.CloseMaster();
    EXPECT_NE(cli.ErrLine().find("has gone away"), std::string::npos);
    EXPECT_EQ(cli.Wait(), 1);
}

// With --reconnect a vanished device is waited for: the monitor goes on once the same link is
// back, with the same settings, and a signal still ends it while it waits.
TEST(Cli, ReconnectWaitsForTheDeviceAndGoesOnOnceItIsBack) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    Cli cli({"--port", port.Link(), "--reconnect", "--baud", "57600"});
    const std::string opened = "Port open: [" + port.Link() + ",57600,None,8,1]";
    ASSERT_EQ(cli.ErrLine(), opened);
    port.Pty().Write("\x01");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'R', "01"));

    port.Vanish();
    EXPECT_EQ(cli.ErrLine(),
              "The device " + port.Link() + " has gone away; waiting for it to come back.");
    port.Return();
    EXPECT_EQ(cli.ErrLine(), opened);
    port.Pty().Write("\x02");
    EXPECT_TRUE(IsTrafficLine(cli.OutLine(), 'R', "02"));
    cli.Input("41\n");
    EXPECT_EQ(port.Pty().Read(1, 3s), "A");

    port.Vanish();
    EXPECT_NE(cli.ErrLine().find("waiting for it"), std::string::npos);
    EXPECT_EQ(EndsWithinASecondOf(cli, SIGINT), 0);
}

// A port server on the network: a refused connection is an open failure with its reason, and
// an open one carries lines both ways until the server closes it.
TEST(Cli, NetworkPortCarriesLinesUntilTheServerCloses) {
    testsupport::TcpPeer server;
    const std::string name = server.Name("tcp");
    {
        testsupport::TcpPeer closed;
        closed.StopListening();
        Cli refused({"--port", closed.Name("tcp")});
        EXPECT_EQ(refused.ErrLine(), "Unable to open com port: the connection was refused.");
        EXPECT_EQ(refused.ErrLine().rfind("Nothing accepts connections at 127.0.0.1 port ", 0), 0u);
        EXPECT_EQ(refused.Wait(), 1);
    }
    Cli cli({"--port", name, "--baud", "115200"});
    ASSERT_EQ(cli.ErrLine(), "Port open: [" + name + ",115200,None,8,1]");
    ASSERT_TRUE(server.Accept());
    server.Send("\x01\xFF");
    std::string received = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(received, 'R', "01 FF")) << received;
    cli.Input("ff 0d\n");
    EXPECT_EQ(server.Read(2), "\xFF\r");
    server.Close();
    EXPECT_EQ(cli.ErrLine(), "The device " + name + " has gone away.");
    EXPECT_EQ(cli.Wait(), 1);
}

TEST(Cli, ListTextPutsEachPortOnALineWithItsDescription) {
    testsupport::FakePortTree tree;
    const auto ports = port::OfferedPorts(port::ListSystemPorts(tree.Folders()).ports, {});
    const std::string link = tree.Path("serial/by-id/") + testsupport::FakePortTree::AdapterLink;
    auto line = [&](const std::string& path, const std::string& description) {
        return path + std::string(link.size() + 2 - path.size(), ' ') + description + "\n";
    };
    EXPECT_EQ(
        cli::PortListText(ports),
        line(link, "same device as " + tree.Path("ttyUSB0")) +
            line(tree.Path("ttyACM0"),
                 "Board CDC, Raspberry Pi, USB 2e8a:000a, serial E6614C311B7A5A2F") +
            line(tree.Path("ttyS0"), "16550A UART") +
            line(tree.Path("ttyUSB0"), "FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI") +
            line("LOOPBACK", "built-in loopback plug"));
    // A port with nothing known is its path alone, without trailing blanks.
    port::PortFacts bare;
    bare.path = "/dev/pts/5";
    EXPECT_EQ(cli::PortListText({bare}), "/dev/pts/5\n");
}

// The machine's own ports vary; every line starts with a path and LOOPBACK is always there.
TEST(Cli, ListPrintsThisMachinesPortsAndExitsZero) {
    Cli cli({"--list"});
    EXPECT_EQ(cli.Wait(), 0);
    std::istringstream lines(cli.RestOfOutput());
    static const std::regex loopback("LOOPBACK +built-in loopback plug");
    int loopbacks = 0;
    for (std::string text; std::getline(lines, text);) {
        loopbacks += std::regex_match(text, loopback);
        EXPECT_TRUE(text.starts_with("/dev/") || text.starts_with("LOOPBACK")) << text;
    }
    EXPECT_EQ(loopbacks, 1);
}
