// ombrixa-cli's output for a recorded session, byte for byte: the session (a fixture) is
// replayed on a fake device and a fake clock through the engine's threads, the monitor's
// TrafficOutput writes what they queued through the OutputWriter into a file, and the file
// must be the stored expected output.
#include "cli/TrafficOutput.h"
#include "base/Files.h"
#include "cli/OutputWriter.h"
#include "engine/ConnectionError.h"
#include "support/EngineFixture.h"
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

class TrafficOutputReplay : public EngineFixture {
protected:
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

TEST_F(TrafficOutputReplay, RecordedSessionGivesTheStoredOutput) {
    const std::string fixtures = OMBRIXA_FIXTURE_DIR "/cli/";
    const std::string actualPath = ::testing::TempDir() + "recorded-stream.actual";
    const int fd = ::open(actualPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    {
        OutputWriter writer(fd);
        TrafficOutput output(writer);
        std::ifstream session(fixtures + "recorded-stream.txt", std::ios::binary);
        ASSERT_TRUE(session.is_open());
        for (std::string step; std::getline(session, step);) {
            if (step.empty() || step[0] == '#') {
                continue;
            }
            const size_t blank = step.find(' ');
            Step(step.substr(0, blank), blank == std::string::npos ? "" : step.substr(blank + 1),
                 output);
        }
        ASSERT_TRUE(writer.Stop(5s));
        EXPECT_FALSE(writer.Failed());
        EXPECT_EQ(writer.Dropped(), 0u);
    }
    ::close(fd);
    std::string actual, expected;
    ASSERT_TRUE(base::ReadWholeFile(actualPath, actual).ok());
    ASSERT_TRUE(base::ReadWholeFile(fixtures + "recorded-stream.out", expected).ok());
    EXPECT_TRUE(actual == expected)
        << "the output differs from recorded-stream.out; it is in " << actualPath;
}

} // namespace
