// The pass-through between a program and a device, on pseudo-terminals: the device is the slave
// of one pair (the benchmark plays its far end), the program opens the bridge's link. Prints
//   - latency, one byte at a time, from the write on one side to the read on the other (median
//     and p95), both ways, beside the same through a direct pseudo-terminal pair (one hop, no
//     relay) and through a socat pair (two hops and socat's relay, as the bridge has); the
//     difference to the direct pair is what the bridge's hop adds;
//   - throughput, MiB/s of a stream both ways, beside the direct pair and the socat pair;
//   - both again for the bridge alone and for the engine's whole pass-through (the bytes also
//     grouped into traffic lines, queued, and taken by a front end's thread as the window and
//     the CLI take them).
// Figures only; nothing is asserted.
//
//     bench_pass_through [latency samples] [stream MiB]

#include "RawPty.h"
#include "engine/Session.h"
#include "engine/posix/PassThrough.h"
#include "port/posix/PosixSerialDevice.h"
#include "port/posix/PtyBridge.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Two descriptors that are joined: what is written to the one is read from the other, and back.
struct Ends {
    int a = -1;
    int b = -1;
};

void WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= size_t(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        } else if (n < 0 && errno != EINTR) {
            std::perror("write");
            std::exit(1);
        }
    }
}

// Reads until count bytes are in; false when nothing came for two seconds.
bool ReadAll(int fd, uint8_t* bytes, size_t count) {
    while (count > 0) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) {
            return false;
        }
        ssize_t n = ::read(fd, bytes, count);
        if (n > 0) {
            bytes += n;
            count -= size_t(n);
        } else if (n == 0) {
            return false;
        }
    }
    return true;
}

struct Spread {
    double median = 0;
    double p95 = 0;
};

// Microseconds from the write of one byte on `from` to its read on `to`.
Spread Latency(int from, int to, int samples) {
    std::vector<double> us;
    us.reserve(size_t(samples));
    for (int i = 0; i < samples; ++i) {
        uint8_t out = uint8_t(i);
        uint8_t in = 0;
        const auto start = Clock::now();
        WriteAll(from, &out, 1);
        if (!ReadAll(to, &in, 1) || in != out) {
            std::fprintf(stderr, "byte %d lost or changed\n", i);
            std::exit(1);
        }
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us[us.size() * 95 / 100]};
}

// MiB/s of a stream of `mib` MiB written to `from` and read from `to`.
double Throughput(int from, int to, size_t mib) {
    const size_t total = mib << 20;
    std::vector<uint8_t> block(4096);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = uint8_t(i * 7);
    }
    const auto start = Clock::now();
    std::thread writer([&] {
        for (size_t sent = 0; sent < total; sent += block.size()) {
            WriteAll(from, block.data(), block.size());
        }
    });
    std::vector<uint8_t> got(65536);
    size_t received = 0;
    while (received < total) {
        pollfd p{to, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) {
            std::fprintf(stderr, "stream stalled after %zu bytes\n", received);
            std::exit(1);
        }
        ssize_t n = ::read(to, got.data(), got.size());
        if (n > 0) {
            received += size_t(n);
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    writer.join();
    return double(total) / double(1 << 20) / seconds;
}

int OpenRaw(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    termios raw{};
    tcgetattr(fd, &raw);
    cfmakeraw(&raw);
    tcsetattr(fd, TCSANOW, &raw);
    return fd;
}

// A socat pair of pseudo-terminals behind two links; stopped with the object.
struct SocatPair {
    pid_t pid = -1;
    Ends ends;

    bool Start(const fs::path& folder) {
        const std::string a = (folder / "socatA").string();
        const std::string b = (folder / "socatB").string();
        pid = ::fork();
        if (pid == 0) {
            ::execlp("socat", "socat", ("pty,raw,echo=0,link=" + a).c_str(),
                     ("pty,raw,echo=0,link=" + b).c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const auto end = Clock::now() + 5s;
        while (!(fs::exists(a) && fs::exists(b))) {
            if (Clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(2ms);
        }
        ends = {OpenRaw(a), OpenRaw(b)};
        return true;
    }
    ~SocatPair() {
        if (ends.a >= 0) {
            ::close(ends.a);
            ::close(ends.b);
        }
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

void PrintRow(const char* what, const Spread& toDevice, const Spread& toProgram, double upMiB,
              double downMiB) {
    std::printf("%-22s %8.1f %8.1f %10.1f %8.1f %12.1f %12.1f\n", what, toDevice.median,
                toDevice.p95, toProgram.median, toProgram.p95, upMiB, downMiB);
}

} // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::atoi(argv[1]) : 2000;
    const size_t mib = argc > 2 ? size_t(std::atoi(argv[2])) : 64;
    const fs::path folder =
        fs::temp_directory_path() / ("bench-pass-through-" + std::to_string(::getpid()));
    fs::create_directories(folder);

    std::printf("latency in microseconds (%d bytes one at a time), stream of %zu MiB\n", samples,
                mib);
    std::printf("%-22s %8s %8s %10s %8s %12s %12s\n", "", "to dev", "p95", "to prog", "p95",
                "MiB/s up", "MiB/s down");

    Spread direct[2];
    double directMiB[2];
    {
        bench::RawPty pair;
        if (!pair.Open()) {
            return 1;
        }
        direct[0] = Latency(pair.slave, pair.master, samples);
        direct[1] = Latency(pair.master, pair.slave, samples);
        directMiB[0] = Throughput(pair.slave, pair.master, mib);
        directMiB[1] = Throughput(pair.master, pair.slave, mib);
        PrintRow("direct pty pair", direct[0], direct[1], directMiB[0], directMiB[1]);
    }

    double socatMiB[2] = {0, 0};
    {
        SocatPair socat;
        if (socat.Start(folder)) {
            Spread up = Latency(socat.ends.a, socat.ends.b, samples);
            Spread down = Latency(socat.ends.b, socat.ends.a, samples);
            socatMiB[0] = Throughput(socat.ends.a, socat.ends.b, mib);
            socatMiB[1] = Throughput(socat.ends.b, socat.ends.a, mib);
            PrintRow("socat pty pair", up, down, socatMiB[0], socatMiB[1]);
        } else {
            std::printf("socat pty pair: socat did not start\n");
        }
    }

    bench::RawPty device;
    if (!device.Open()) {
        return 1;
    }
    // A stream waits for the far end's reader, never for a write time-out.
    const port::CommTimeouts rules{20, 0, 0, 0, 0};
    const std::string link = (folder / "ttyV0").string();
    const auto measure = [&](const char* what, auto&& connected) {
        const int program = OpenRaw(link);
        while (!connected()) {
            std::this_thread::sleep_for(1ms);
        }
        const Spread up = Latency(program, device.master, samples);
        const Spread down = Latency(device.master, program, samples);
        const double upMiB = Throughput(program, device.master, mib);
        const double downMiB = Throughput(device.master, program, mib);
        PrintRow(what, up, down, upMiB, downMiB);
        ::close(program);
        std::printf("  added (median, over the direct pair): to device %.1f us, to program "
                    "%.1f us\n",
                    up.median - direct[0].median, down.median - direct[1].median);
        std::printf("  throughput against the direct pair: up %.2fx, down %.2fx\n",
                    upMiB / directMiB[0], downMiB / directMiB[1]);
        if (socatMiB[0] > 0) {
            std::printf("  throughput against the socat pair: up %.2fx, down %.2fx\n",
                        upMiB / socatMiB[0], downMiB / socatMiB[1]);
        }
    };
    {
        auto opened = port::posix::OpenPosixDevice(device.name);
        port::DeviceControlBlock dcb;
        opened->GetState(dcb);
        opened->SetState(dcb);
        opened->SetTimeouts(rules);
        port::posix::PtyBridge bridge(*opened, link, {});
        measure("bridge alone", [&] { return bridge.ProgramConnected(); });
    }
    {
        // As a front end runs it: the session's threads not started, the lines taken as they
        // are announced.
        uint32_t interval = 20, multiplier = 0, constant = 0; // read by the session as it runs
        engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                                {interval, multiplier, constant});
        port::WakeEvent news;
        session.SetNewsHandler([&news] { news.Signal(); });
        session.RunWorkers(false);
        port::LineSettings line;
        line.DeviceName = device.name;
        line.Timeouts = rules;
        if (!session.Open(line)) {
            std::printf("whole pass-through: the device did not open\n");
            return 1;
        }
        std::atomic<bool> done{false};
        size_t lines = 0;
        std::thread frontEnd([&] {
            std::vector<engine::TrafficLine> taken;
            while (!done.load()) {
                news.Wait(100);
                taken.clear();
                session.TakeLines(taken);
                lines += taken.size();
            }
        });
        {
            engine::posix::PassThrough through(session.Link(), link, rules);
            measure("whole pass-through", [&] { return through.ProgramConnected(); });
        }
        done = true;
        news.Signal();
        frontEnd.join();
        std::printf("  traffic lines taken by the front end: %zu\n", lines);
        session.Close();
    }
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
