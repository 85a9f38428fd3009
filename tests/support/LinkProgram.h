#pragma once
// The program's end of a pass-through: the link opened as a serial program opens its device,
// read and written as one. Test thread only.

#include "support/PtyPair.h"

#include <chrono>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <termios.h>
#include <unistd.h>

namespace testsupport {

class LinkProgram {
public:
    // flags: more open flags (O_NONBLOCK for a test that fills the link).
    explicit LinkProgram(const std::string& link, int flags = 0)
        : fd_(::open(link.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | flags)) {}
    ~LinkProgram() { Close(); }
    LinkProgram(const LinkProgram&) = delete;
    LinkProgram& operator=(const LinkProgram&) = delete;

    bool Opened() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    void Write(std::string_view bytes) { WriteTo(fd_, bytes); }
    // What arrives within `within`, up to count bytes; "" at once after a hang-up.
    std::string Read(size_t count, std::chrono::milliseconds within = std::chrono::seconds(3)) {
        return ReadFrom(fd_, count, within);
    }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    // Sets the baud rate on its side as a serial program does, the rest left as it is.
    bool SetSpeed(speed_t speed) {
        termios settings{};
        return tcgetattr(fd_, &settings) == 0 && cfsetspeed(&settings, speed) == 0 &&
               tcsetattr(fd_, TCSANOW, &settings) == 0;
    }

private:
    int fd_;
};

} // namespace testsupport
