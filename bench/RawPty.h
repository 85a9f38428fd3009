#pragma once
// A pseudo-terminal pair in raw mode for the benchmarks: the program under test opens `name` as
// its port, the benchmark plays the device at `master`. Both ends close with the object.

#include <cstdio>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace bench {

struct RawPty {
    int master = -1;
    int slave = -1;
    std::string name;

    // False, with the reason on standard error, when the system gives no pair.
    bool Open() {
        char path[256] = {};
        if (openpty(&master, &slave, path, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return false;
        }
        name = path;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        return true;
    }

    RawPty() = default;
    RawPty(const RawPty&) = delete;
    RawPty& operator=(const RawPty&) = delete;
    ~RawPty() {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
};

} // namespace bench
