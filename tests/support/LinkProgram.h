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
    explicit LinkProgram(const std::string& link) : fd_(::open(link.c_str(), O_RDWR | O_NOCTTY)) {}
    ~LinkProgram() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    LinkProgram(const LinkProgram&) = delete;
    LinkProgram& operator=(const LinkProgram&) = delete;

    bool Opened() const { return fd_ >= 0; }
    void Write(std::string_view bytes) { WriteTo(fd_, bytes); }
    // What arrives within 3 s, up to count bytes; "" at once after a hang-up.
    std::string Read(size_t count) { return ReadFrom(fd_, count, std::chrono::seconds(3)); }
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
