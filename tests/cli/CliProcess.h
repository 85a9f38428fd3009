#pragma once
// ombrixa-cli as the tests run it: a separate process with its standard input, output and error
// on pipes, and what the tests ask of the pseudo-terminals it talks to.

#include "support/Eventually.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace clitest {

using namespace std::chrono_literals;

class Cli {
public:
    explicit Cli(std::vector<std::string> args) {
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
            throw std::runtime_error("pipe failed");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        args.insert(args.begin(), OMBRIXA_CLI);
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, OMBRIXA_CLI, &actions, nullptr, argv.data(), Environment()) != 0) {
            throw std::runtime_error("spawn failed");
        }
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        close(err[1]);
        stdin_ = in[1];
        stdout_ = out[0];
        stderr_ = err[0];
    }

    ~Cli() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        CloseInput();
        close(stdout_);
        close(stderr_);
    }

    void Input(std::string_view text) { (void)!write(stdin_, text.data(), text.size()); }
    void CloseInput() {
        if (stdin_ >= 0) {
            close(stdin_);
            stdin_ = -1;
        }
    }
    void Signal(int signal) { kill(pid_, signal); }
    // A standard output pipe that holds one page, so a reader that takes nothing is felt soon.
    void ShrinkOutputPipe() { fcntl(stdout_, F_SETPIPE_SZ, 4096); }
    // Bytes written to standard output and not read.
    int OutputUnread() const {
        int n = 0;
        ioctl(stdout_, FIONREAD, &n);
        return n;
    }
    int OutputFd() const { return stdout_; }

    // The next complete line of standard output (or error), or "" when none comes in time.
    std::string OutLine(std::chrono::milliseconds within = 3s) {
        return Line(stdout_, out_, within);
    }
    std::string ErrLine(std::chrono::milliseconds within = 3s) {
        return Line(stderr_, err_, within);
    }

    // The exit status, or -1 when the process is still running after `within`.
    int Wait(std::chrono::milliseconds within = 5s) {
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

    // Everything left on standard output after the process ended.
    std::string RestOfOutput() {
        std::string rest = out_;
        char buf[4096];
        ssize_t n;
        while ((n = read(stdout_, buf, sizeof buf)) > 0) {
            rest.append(buf, size_t(n));
        }
        return rest;
    }

private:
    // This process's environment, but that a ThreadSanitizer build of the program does not
    // sleep its second at exit while a thread is still running (its output writer, left
    // blocked on a full pipe): the tests time the program, not the sanitizer.
    static char** Environment() {
        static std::vector<std::string> entries;
        static std::vector<char*> pointers;
        if (pointers.empty()) {
            std::string tsan = "TSAN_OPTIONS=atexit_sleep_ms=0";
            for (char** variable = environ; *variable != nullptr; ++variable) {
                const std::string entry = *variable;
                if (entry.starts_with("TSAN_OPTIONS=")) {
                    tsan += " " + entry.substr(13);
                } else {
                    entries.push_back(entry);
                }
            }
            entries.push_back(tsan);
            for (std::string& entry : entries) {
                pointers.push_back(entry.data());
            }
            pointers.push_back(nullptr);
        }
        return pointers.data();
    }

    static std::string Line(int fd, std::string& buffered, std::chrono::milliseconds within) {
        auto end = std::chrono::steady_clock::now() + within;
        for (;;) {
            if (size_t nl = buffered.find('\n'); nl != std::string::npos) {
                std::string line = buffered.substr(0, nl);
                buffered.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                return "";
            }
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) > 0) {
                char buf[4096];
                ssize_t n = read(fd, buf, sizeof buf);
                if (n <= 0) {
                    return "";
                }
                buffered.append(buf, size_t(n));
            }
        }
    }

    pid_t pid_ = -1;
    int stdin_ = -1, stdout_ = -1, stderr_ = -1;
    std::string out_, err_;
};

// Bytes the descriptor has to read.
inline int Unread(int fd) {
    int n = 0;
    ioctl(fd, FIONREAD, &n);
    return n;
}

using testsupport::Eventually;

// Writes through the test's own descriptor of the pseudo-terminal's port end until the far
// end, which reads nothing, holds all it can: a write by the program then waits.
inline void FillTowardsTheFarEnd(testsupport::PtyPair& pty) {
    const int flags = fcntl(pty.SlaveKeeper(), F_GETFL);
    fcntl(pty.SlaveKeeper(), F_SETFL, flags | O_NONBLOCK);
    // The kernel passes written bytes on to the far end's buffer a moment later, which may make
    // room again: full is when a while without room has passed.
    const std::string block(4096, '\x55');
    for (int refused = 0; refused < 5;) {
        if (::write(pty.SlaveKeeper(), block.data(), block.size()) > 0) {
            refused = 0;
        } else {
            ++refused;
            std::this_thread::sleep_for(10ms);
        }
    }
    fcntl(pty.SlaveKeeper(), F_SETFL, flags);
}

// What ombrixa-cli writes to standard error once it has opened `path` at the default settings.
inline std::string PortOpenLine(const std::string& path) {
    return "Port open: [" + path + ",9600,None,8,1]";
}

inline bool IsTrafficLine(const std::string& line, char direction, const std::string& data) {
    static const std::regex stamp(R"([RT]\[\d\d:\d\d:\d\d\.\d\d\d\].*)");
    return line.size() > 15 && line[0] == direction && std::regex_match(line, stamp) &&
           line.substr(15) == data;
}

} // namespace clitest
