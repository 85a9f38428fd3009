// ombrixa-cli against a pseudo-terminal, each program a child process on a pty of its own:
//
//   bench_cli idle [seconds] [program ...]
//       the port open and no traffic: CPU time of each program over the same seconds (they run
//       side by side), as % of one core.
//   bench_cli drain [seconds] [program ...]
//       a feeder writes random bytes into the pty as fast as the reader takes them; prints the
//       rate for `cat` (the pty in raw mode) and each program, one after the other, three
//       rounds interleaved, the median of each and its ratio to cat's. Output goes to a pipe
//       this bench empties.
//   bench_cli latency [bursts] [program ...]
//       a 3-byte burst every 100 ms; the time from its write to its line on the program's
//       standard output (median, p95, longest). The read interval is the default 20 ms.
//
// program defaults to the ombrixa-cli of this build; give several (a build before a change
// and after it) to compare them in one run.

#include "bench/RawPty.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Pty {
    int master = -1;
    std::string slave;
};

Pty OpenPty() {
    bench::RawPty raw;
    if (!raw.Open())
        std::exit(1);
    Pty pty{raw.master, raw.name};
    raw.master = -1; // handed over; the slave closes with raw
    return pty;
}

struct Child {
    pid_t pid = -1;
    int input = -1;  // its standard input, kept open so it runs until stopped
    int output = -1; // its standard output
};

// Runs argv with stdin and stdout on pipes; stderr to /dev/null unless verbose.
Child Spawn(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    return {pid, in[1], out[0]};
}

void Stop(Child& child) {
    kill(child.pid, SIGTERM);
    ::close(child.input);
    ::close(child.output);
    waitpid(child.pid, nullptr, 0);
}

std::vector<std::string> ProgramArgs(const std::string& program, const Pty& pty) {
    if (program == "cat")
        return {"/bin/cat", pty.slave};
    return {program, "--port", pty.slave};
}

// utime + stime of a process, in seconds.
double CpuOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::vector<std::string> fields;
    size_t at = close + 2;
    while (at < text.size()) {
        size_t space = text.find(' ', at);
        fields.push_back(text.substr(at, space - at));
        if (space == std::string::npos)
            break;
        at = space + 1;
    }
    // Fields after the name start at state (3); utime is 14, stime 15.
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) /
           double(sysconf(_SC_CLK_TCK));
}

// Reads and drops what arrives on fd until it closes; counts the bytes.
std::thread Drain(int fd, std::atomic<uint64_t>& count) {
    return std::thread([fd, &count] {
        std::vector<char> buffer(1 << 17);
        for (;;) {
            ssize_t n = ::read(fd, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            count += uint64_t(n);
        }
    });
}

void WaitOpen(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int Idle(int seconds, const std::vector<std::string>& programs) {
    std::vector<Pty> ptys;
    std::vector<Child> children;
    std::vector<std::atomic<uint64_t>> counts(programs.size());
    std::vector<std::thread> drains;
    for (size_t i = 0; i < programs.size(); ++i) {
        ptys.push_back(OpenPty());
        children.push_back(Spawn(ProgramArgs(programs[i], ptys.back())));
        drains.push_back(Drain(children.back().output, counts[i]));
    }
    WaitOpen(2000);
    std::vector<double> start;
    for (auto& c : children)
        start.push_back(CpuOf(c.pid));
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    std::printf("idle, port open, no traffic, %d s\n", seconds);
    for (size_t i = 0; i < children.size(); ++i) {
        double cpu = CpuOf(children[i].pid) - start[i];
        std::printf("  %-50s CPU %.3f s = %.2f%% of one core\n", programs[i].c_str(), cpu,
                    100.0 * cpu / seconds);
    }
    for (size_t i = 0; i < children.size(); ++i) {
        Stop(children[i]);
        drains[i].join();
        ::close(ptys[i].master);
    }
    return 0;
}

// Bytes per second the program takes from the pty when fed as fast as it reads.
double DrainRate(const std::string& program, int seconds) {
    Pty pty = OpenPty();
    Child child = Spawn(ProgramArgs(program, pty));
    std::atomic<uint64_t> printed{0};
    std::thread drain = Drain(child.output, printed);
    WaitOpen(1000);
    std::vector<char> noise(1 << 16);
    std::mt19937 random(7);
    for (char& c : noise)
        c = char(random());
    uint64_t fed = 0;
    const auto start = SteadyClock::now();
    const auto end = start + std::chrono::seconds(seconds);
    int flags = fcntl(pty.master, F_GETFL);
    fcntl(pty.master, F_SETFL, flags | O_NONBLOCK);
    size_t at = 0;
    while (SteadyClock::now() < end) {
        ssize_t n =
            ::write(pty.master, noise.data() + at, std::min<size_t>(4096, noise.size() - at));
        if (n > 0) {
            fed += uint64_t(n);
            at = (at + size_t(n)) % noise.size();
            continue;
        }
        pollfd p{pty.master, POLLOUT, 0};
        ::poll(&p, 1, 10);
    }
    double secs = std::chrono::duration<double>(SteadyClock::now() - start).count();
    Stop(child);
    drain.join();
    ::close(pty.master);
    return double(fed) / secs;
}

int DrainBench(int seconds, const std::vector<std::string>& programs) {
    std::vector<std::string> all = {"cat"};
    all.insert(all.end(), programs.begin(), programs.end());
    std::vector<std::vector<double>> rates(all.size());
    for (int round = 0; round < 3; ++round) {
        for (size_t i = 0; i < all.size(); ++i)
            rates[i].push_back(DrainRate(all[i], seconds));
    }
    const double cat = Median(rates[0]);
    std::printf("drain, fed as fast as the reader takes, %d s, 3 rounds (median)\n", seconds);
    for (size_t i = 0; i < all.size(); ++i) {
        std::printf("  %-50s %.2f MB/s (%.2f %.2f %.2f)  x%.2f of cat\n", all[i].c_str(),
                    Median(rates[i]) / 1e6, rates[i][0] / 1e6, rates[i][1] / 1e6, rates[i][2] / 1e6,
                    cat > 0 ? Median(rates[i]) / cat : 0.0);
    }
    return 0;
}

int Latency(int bursts, const std::vector<std::string>& programs) {
    std::printf("byte-to-line latency, %d bursts of 3 bytes, 100 ms apart, read interval 20 ms\n",
                bursts);
    for (const auto& program : programs) {
        Pty pty = OpenPty();
        Child child = Spawn(ProgramArgs(program, pty));
        WaitOpen(1000);
        std::vector<double> ms;
        std::string pending;
        for (int i = 0; i < bursts; ++i) {
            const auto written = SteadyClock::now();
            (void)!::write(pty.master, "\x01\x02\x03", 3);
            // Wait for the line.
            for (;;) {
                pollfd p{child.output, POLLIN, 0};
                if (::poll(&p, 1, 1000) <= 0)
                    break;
                char buffer[4096];
                ssize_t n = ::read(child.output, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                pending.append(buffer, size_t(n));
                if (pending.find('\n') != std::string::npos) {
                    ms.push_back(
                        std::chrono::duration<double, std::milli>(SteadyClock::now() - written)
                            .count());
                    pending.clear();
                    break;
                }
            }
            std::this_thread::sleep_until(written + std::chrono::milliseconds(100));
        }
        Stop(child);
        ::close(pty.master);
        std::sort(ms.begin(), ms.end());
        if (ms.empty()) {
            std::printf("  %-50s no lines\n", program.c_str());
            continue;
        }
        std::printf("  %-50s median %.1f ms, p95 %.1f ms, longest %.1f ms (%zu lines)\n",
                    program.c_str(), ms[ms.size() / 2],
                    ms[std::min(ms.size() - 1, size_t(0.95 * double(ms.size())))], ms.back(),
                    ms.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    const std::string mode = argc > 1 ? argv[1] : "";
    std::vector<std::string> programs;
    for (int i = 3; i < argc; ++i)
        programs.emplace_back(argv[i]);
    if (programs.empty())
        programs.emplace_back(OMBRIXA_CLI_PATH);
    if (mode == "idle")
        return Idle(argc > 2 ? std::atoi(argv[2]) : 60, programs);
    if (mode == "drain")
        return DrainBench(argc > 2 ? std::atoi(argv[2]) : 20, programs);
    if (mode == "latency")
        return Latency(argc > 2 ? std::atoi(argv[2]) : 50, programs);
    std::fprintf(stderr, "usage: bench_cli idle|drain|latency [seconds|bursts] [program ...]\n");
    return 2;
}
