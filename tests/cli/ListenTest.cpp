// ombrixa-cli --listen run as a separate process: the test plays the far ends of both ports
// (two pseudo-terminal pairs), one for each direction of a cable.
#include "CliProcess.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace std::chrono_literals;
using namespace clitest;

namespace {

// Starts the listener and waits for both opening messages; false when they did not come.
bool Started(Cli& cli, const testsupport::PtyPair& first, const testsupport::PtyPair& second) {
    return cli.ErrLine() == PortOpenLine(first.SlavePath()) &&
           cli.ErrLine() == PortOpenLine(second.SlavePath());
}

// The time stamp of a traffic line as milliseconds of the day.
int StampOf(const std::string& line) {
    return ((std::stoi(line.substr(2, 2)) * 60 + std::stoi(line.substr(5, 2))) * 60 +
            std::stoi(line.substr(8, 2))) *
               1000 +
           std::stoi(line.substr(11, 3));
}

} // namespace

TEST(CliListen, EachPortPrintsItsDirectionAndNothingIsWritten) {
    testsupport::PtyPair first, second;
    Cli cli({"--port", first.SlavePath(), "--listen", second.SlavePath()});
    ASSERT_TRUE(Started(cli, first, second));
    cli.Input("01 02\n"); // ignored: nothing is sent

    first.Write("OK\r\n");
    std::string line = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(line, 'R', "4F 4B 0D 0A")) << line;
    second.Write("AT\r");
    line = cli.OutLine();
    EXPECT_TRUE(IsTrafficLine(line, 'T', "41 54 0D")) << line;

    EXPECT_EQ(first.Read(1, 300ms), "");
    EXPECT_EQ(second.Read(1, 300ms), "");
    EXPECT_EQ(cli.OutLine(100ms), "");
    cli.Signal(SIGTERM);
    EXPECT_EQ(cli.Wait(2s), 0);
}

// Bursts on the two ports in turn, in character modes: the lines come out in time order, each
// port's in its own direction and mode.
TEST(CliListen, InterleavedBurstsComeOutInTimeOrder) {
    testsupport::PtyPair first, second;
    Cli cli({"--port", first.SlavePath(), "--listen", second.SlavePath(), "--ascii-receive",
             "--ascii-send", "--read-interval", "10"});
    ASSERT_TRUE(Started(cli, first, second));
    const struct {
        testsupport::PtyPair& end;
        char direction;
        std::string data;
    } bursts[] = {{first, 'R', "a1"},  {second, 'T', "b1"}, {first, 'R', "a2"},
                  {second, 'T', "b2"}, {second, 'T', "b3"}, {first, 'R', "a3"}};
    for (const auto& burst : bursts) {
        burst.end.Write(burst.data);
        std::this_thread::sleep_for(40ms);
    }
    int previous = -1;
    for (const auto& burst : bursts) {
        const std::string line = cli.OutLine();
        EXPECT_TRUE(IsTrafficLine(line, burst.direction, burst.data)) << line;
        if (line.size() > 15) {
            EXPECT_GE(StampOf(line), previous) << line;
            previous = StampOf(line);
        }
    }
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait(2s), 0);
}

// Either device going away ends the listener with the message of a lost device.
TEST(CliListen, ADeviceThatGoesEndsIt) {
    for (const bool secondGoes : {false, true}) {
        SCOPED_TRACE(secondGoes ? "the second port" : "the first port");
        testsupport::PtyPair first, second;
        Cli cli({"--port", first.SlavePath(), "--listen", second.SlavePath()});
        ASSERT_TRUE(Started(cli, first, second));
        testsupport::PtyPair& gone = secondGoes ? second : first;
        gone.CloseMaster();
        EXPECT_EQ(cli.ErrLine(), "The device " + gone.SlavePath() + " has gone away.");
        EXPECT_EQ(cli.Wait(), 1);
    }
}

TEST(CliListen, OptionErrors) {
    testsupport::PtyPair first, second;
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--listen", second.SlavePath()}, "ombrixa-cli: --listen needs --port, the first port"},
        {{"--port", first.SlavePath(), "--listen", second.SlavePath(), "--reconnect"},
         "ombrixa-cli: --reconnect is not offered with --listen"},
        {{"--port", first.SlavePath(), "--listen", second.SlavePath(), "--pass-through",
          "/tmp/ombrixa-listen-link"},
         "ombrixa-cli: --pass-through is not offered with --listen"},
        {{"--port", first.SlavePath(), "--listen="}, "ombrixa-cli: bad value for --listen: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Cli cli(c.args);
        EXPECT_EQ(cli.ErrLine(), c.error);
        EXPECT_EQ(cli.Wait(), 2);
    }
    // A second port that does not open ends it too.
    Cli cli({"--port", first.SlavePath(), "--listen", "/dev/ombrixa-no-such-port"});
    EXPECT_EQ(cli.ErrLine(), PortOpenLine(first.SlavePath()));
    EXPECT_NE(cli.ErrLine(), "");
    EXPECT_EQ(cli.Wait(), 1);
}
