// The output writer on real pipes: lines leave whole and in order, a reader that takes nothing
// never makes the caller wait or the waiting lines grow past the limit, and a reader that goes
// away ends the writing.
#include "cli/OutputWriter.h"
#include "cli/Monitor.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

class Pipe {
public:
    Pipe() {
        if (pipe2(fds_, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        fcntl(fds_[1], F_SETPIPE_SZ, 4096); // fills after a few lines
    }
    ~Pipe() {
        CloseReadEnd();
        ::close(fds_[1]);
    }
    int WriteEnd() const { return fds_[1]; }
    // Writes until the pipe is full; returns how much it took.
    size_t Fill() {
        const int flags = fcntl(fds_[1], F_GETFL);
        fcntl(fds_[1], F_SETFL, flags | O_NONBLOCK);
        size_t taken = 0;
        const std::string chunk(512, '.');
        for (ssize_t n; (n = ::write(fds_[1], chunk.data(), chunk.size())) > 0;) {
            taken += size_t(n);
        }
        while (::write(fds_[1], ".", 1) == 1) {
            ++taken;
        }
        fcntl(fds_[1], F_SETFL, flags);
        return taken;
    }
    void CloseReadEnd() {
        if (fds_[0] >= 0) {
            ::close(fds_[0]);
            fds_[0] = -1;
        }
    }
    // Reads until `count` bytes are in or nothing comes for a while.
    std::string Read(size_t count) {
        std::string got;
        pollfd p{fds_[0], POLLIN, 0};
        while (got.size() < count && ::poll(&p, 1, 2000) > 0) {
            char buffer[65536];
            const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            got.append(buffer, size_t(n));
        }
        return got;
    }

private:
    int fds_[2] = {-1, -1};
};

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

TEST(OutputWriter, ALineThatFindsTheLimitReachedIsCountedNotKeptAndNothingWaits) {
    Pipe pipe;
    const size_t full = pipe.Fill(); // the reader takes nothing from here on
    const std::string line(99, 'x'); // 100 bytes with its line end
    {
        cli::OutputWriter output(pipe.WriteEnd(), 1000);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 500; ++i) {
            output.Add(line);
        }
        std::vector<std::string> more(5, line);
        output.AddAll(more);
        EXPECT_TRUE(more.empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s); // the caller never waited
        EXPECT_EQ(output.Waiting(), 10u);
        EXPECT_EQ(output.Dropped(), 495u);
        EXPECT_FALSE(output.Idle());
        EXPECT_FALSE(output.Stop(50ms)); // still waiting for the reader
    }
    // Read late: the ten lines kept arrive whole after what filled the pipe.
    const std::string got = pipe.Read(full + 1000);
    ASSERT_EQ(got.size(), full + 1000);
    for (size_t at = full; at < got.size(); at += 100) {
        EXPECT_EQ(got.substr(at, 100), line + "\n") << at;
    }
}

// Lines added one by one and in batches (every other hundred) keep one order.
TEST(OutputWriter, LinesLeaveInOrderAndStopWaitsForThem) {
    Pipe pipe;
    cli::OutputWriter output(pipe.WriteEnd());
    std::string got;
    std::thread reader([&] { got = pipe.Read(20000 * 6); });
    std::vector<std::string> batch;
    for (int i = 0; i < 20000; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%05d", i);
        if (i / 100 % 2 == 0) {
            output.Add(text);
            continue;
        }
        batch.push_back(text);
        if (batch.size() == 100) {
            output.AddAll(batch);
        }
    }
    EXPECT_TRUE(output.Stop(5s));
    reader.join();
    ASSERT_EQ(got.size(), 20000u * 6);
    for (int i = 0; i < 20000; i += 997) {
        char text[8];
        std::snprintf(text, sizeof text, "%05d\n", i);
        EXPECT_EQ(got.substr(size_t(i) * 6, 6), text);
    }
    EXPECT_EQ(output.Dropped(), 0u);
    EXPECT_TRUE(output.Idle());
}

TEST(OutputWriter, AReaderThatGoesAwayEndsTheWriting) {
    Pipe pipe;
    cli::OutputWriter output(pipe.WriteEnd());
    pipe.CloseReadEnd();
    output.Add("lost"); // a refused write, not a SIGPIPE that ends the process
    EXPECT_TRUE(WaitFor([&] { return output.Failed(); }));
    EXPECT_TRUE(output.Idle());
    output.Add("after");
    EXPECT_EQ(output.Dropped() + output.Waiting(), 2u);
    EXPECT_TRUE(output.Stop(1s));
}

} // namespace

// The closing report counts one line and many lines in their own grammar.
TEST(UnwrittenLinesReport, CountsOneLineAndManyLinesInTheirOwnGrammar) {
    EXPECT_EQ(cli::UnwrittenLinesReport(1),
              "ombrixa-cli: 1 traffic line was not written: standard output did not take it.");
    EXPECT_EQ(cli::UnwrittenLinesReport(3), "ombrixa-cli: 3 traffic lines were not written: "
                                            "standard output did not take them.");
}
