// ombrixa-cli's output for a recorded session, byte for byte: the session (a fixture) is
// replayed on a fake device and a fake clock through the engine's threads, the monitor's
// TrafficOutput writes what they queued through the OutputWriter into a file, and the file
// must be the stored expected output.
#include "cli/TrafficOutput.h"
#include "cli/OutputWriter.h"
#include "engine/ConnectionError.h"
#include "engine/ReceiveThread.h"
#include "engine/SendThread.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace std::chrono_literals;
using cli::OutputWriter;
using cli::TrafficOutput;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Replay {
    testsupport::FakeClock clock;
    testsupport::FakeLine line;
    engine::SendQueue queue;
    engine::Connection comm{queue, line.Factory()};
    uint32_t readInterval = 20;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    engine::ReceiveThread receive{comm, clock, readInterval, readTotalMultiplier,
                                  readTotalConstant};
    engine::SendThread send{comm, clock};

    // One step of the recorded session (the fixture's header says what each word does).
    void Step(const std::string& command, const std::string& rest, TrafficOutput& output) {
        std::istringstream words(rest);
        if (command == "time") {
            int h = 0, m = 0, s = 0, ms = 0;
            words >> h >> m >> s >> ms;
            clock.SetTimeOfDay(h, m, s, ms);
        } else if (command == "hex-receive") {
            comm.HexReceive = rest == "1" ? 1 : 0;
        } else if (command == "hex-send") {
            comm.HexSend = rest == "1" ? 1 : 0;
        } else if (command == "interval") {
            readInterval = rest == "none" ? engine::ReceiveThread::NoGrouping : std::stoul(rest);
        } else if (command == "feed") {
            line.Feed(text::HexToBytes(rest));
        } else if (command == "feed-repeat") {
            size_t count = 0;
            std::string pair;
            words >> count >> pair;
            line.Feed(std::string(count, text::HexToBytes(pair).at(0)));
        } else if (command == "send") {
            try {
                comm.SendText(rest);
            } catch (const engine::ConnectionError&) {
                // refused as the monitor refuses it: reported, nothing queued
            }
        } else if (command == "room") {
            line.TakeAtMost(std::stoul(rest));
        } else if (command == "fail") {
            line.FailWrites(std::stoi(rest));
        } else if (command == "passes") {
            for (int i = std::stoi(rest); i > 0; --i) {
                receive.Pass();
                send.Pass();
            }
        } else if (command == "take") {
            output.MoveFrom(comm);
        } else {
            FAIL() << "unknown step: " << command;
        }
    }
};

TEST(TrafficOutput, RecordedSessionGivesTheStoredOutput) {
    const std::string fixtures = OMBRIXA_FIXTURE_DIR "/cli/";
    const std::string actualPath = ::testing::TempDir() + "recorded-stream.actual";
    const int fd = ::open(actualPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    {
        OutputWriter writer(fd);
        TrafficOutput output(writer);
        Replay replay;
        replay.comm.Port.SetDeviceName("FAKE");
        replay.comm.OpenPort();
        std::ifstream session(fixtures + "recorded-stream.txt", std::ios::binary);
        ASSERT_TRUE(session.is_open());
        for (std::string step; std::getline(session, step);) {
            if (step.empty() || step[0] == '#') {
                continue;
            }
            const size_t blank = step.find(' ');
            replay.Step(step.substr(0, blank),
                        blank == std::string::npos ? "" : step.substr(blank + 1), output);
        }
        ASSERT_TRUE(writer.Stop(5s));
        EXPECT_FALSE(writer.Failed());
        EXPECT_EQ(writer.Dropped(), 0u);
    }
    ::close(fd);
    const std::string actual = ReadFile(actualPath);
    EXPECT_TRUE(actual == ReadFile(fixtures + "recorded-stream.out"))
        << "the output differs from recorded-stream.out; it is in " << actualPath;
}

} // namespace
