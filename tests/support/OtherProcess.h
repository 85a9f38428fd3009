#pragma once
// Another program, played by a child process: it takes a name, optionally opens a device (and
// flocks it), and then waits until the test ends it. The child keeps none of the test's own
// descriptors, so whatever it holds it opened itself.

#include <csignal>
#include <fcntl.h>
#include <linux/close_range.h>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

class OtherProcess {
public:
    enum class Holds { Nothing, Open, OpenAndFlock };

    explicit OtherProcess(const char* name, const std::string& path = {},
                          Holds holds = Holds::Nothing) {
        int ready[2];
        if (::pipe(ready) != 0) {
            throw std::runtime_error("pipe failed");
        }
        pid_ = ::fork();
        if (pid_ < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid_ == 0) {
            // Only async-signal-safe calls from here on.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::prctl(PR_SET_NAME, name);
            ::dup2(ready[1], 3);
            ::close_range(4, ~0u, 0);
            char ok = 1;
            if (holds != Holds::Nothing) {
                int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
                ok = fd >= 0 && (holds != Holds::OpenAndFlock || ::flock(fd, LOCK_EX) == 0);
            }
            (void)!::write(3, &ok, 1);
            for (;;) {
                ::pause();
            }
        }
        ::close(ready[1]);
        char ok = 0;
        bool started = ::read(ready[0], &ok, 1) == 1 && ok == 1;
        ::close(ready[0]);
        if (!started) {
            End();
            throw std::runtime_error("the other process could not take the device");
        }
    }
    ~OtherProcess() { End(); }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    pid_t Pid() const { return pid_; }

    // Ends the process and reaps it: its id then names no live process.
    void End() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            ended_ = true;
        }
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

} // namespace testsupport
