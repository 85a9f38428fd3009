#pragma once
// A real pseudo-terminal pair for port I/O tests: the engine opens SlavePath() like any port,
// the test plays the far end through the master descriptor.

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace testsupport {

// Writes all of the bytes to a descriptor, waiting for room when it is non-blocking.
inline void WriteTo(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        if (n < 0 && errno != EINTR) {
            throw std::runtime_error("write to pty failed");
        }
        done += n > 0 ? size_t(n) : 0;
    }
}

// Reads what arrives at a descriptor until `count` bytes are in, the time is up or the file
// ends.
inline std::string ReadFrom(int fd, size_t count, std::chrono::milliseconds within) {
    std::string got;
    auto end = std::chrono::steady_clock::now() + within;
    while (got.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0) {
            continue;
        }
        char buf[256];
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, size_t(n));
        } else if (n == 0) {
            break; // end of file: a slave whose master went away
        }
    }
    return got;
}

class PtyPair {
public:
    PtyPair() {
        char name[128] = {};
        int slave = -1;
        if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
            throw std::runtime_error("openpty failed");
        }
        // Child processes (the cli under test) must not hold the far end open.
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        // Raw far end: bytes pass unchanged in both directions.
        termios t{};
        tcgetattr(master_, &t);
        cfmakeraw(&t);
        tcsetattr(master_, TCSANOW, &t);
        // Keeping the slave open stops the pty from hanging up between the engine's opens.
        slave_ = slave;
        path_ = name;
    }
    ~PtyPair() {
        CloseMaster();
        if (slave_ >= 0) {
            ::close(slave_);
        }
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return path_; }
    int Master() const { return master_; }
    // The descriptor that keeps the slave open: a second reader of the engine's device.
    int SlaveKeeper() const { return slave_; }
    // The far end goes away, as when a USB adapter is unplugged.
    void CloseMaster() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
    }
    void CloseSlaveKeeper() {
        if (slave_ >= 0) {
            ::close(slave_);
            slave_ = -1;
        }
    }

    void Write(std::string_view bytes) { WriteTo(master_, bytes); }

    // Reads what arrives until `count` bytes are in or the time is up.
    std::string Read(size_t count, std::chrono::milliseconds within) {
        return ReadFrom(master_, count, within);
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

} // namespace testsupport
