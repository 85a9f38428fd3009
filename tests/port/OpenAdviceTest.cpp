// Open failures that say how to fix them: a device this user may not open (its group and mode,
// and whether joining the group or a new login helps) and a path that is no serial port.
#include "port/posix/OpenAdvice.h"
#include "engine/Connection.h"
#include "port/posix/PosixSerialDevice.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using port::posix::AccountLookup;
using port::posix::NodeFacts;

namespace {

constexpr const char* Denied = "Permission denied: this user may not open the port.";
constexpr const char* NotSerial = "Unable to open com port: the path is not a serial port.";
constexpr const char* WhatSerialIs = ". A serial port is a terminal device such as /dev/ttyUSB0, "
                                     "/dev/ttyACM0, /dev/ttyS0 or a pseudo-terminal in /dev/pts.";

// User 1000 is "ada"; group 20 is "dialout"; user 0 is "root".
AccountLookup Accounts(bool inSession, bool inAccount, bool knownUser = true) {
    return {1000,
            [knownUser](uid_t uid) {
                return uid == 0 ? std::string("root") : knownUser ? "ada" : "";
            },
            [](gid_t gid) { return gid == 20 ? std::string("dialout") : std::string(); },
            [inSession](gid_t) { return inSession; }, [inAccount](gid_t) { return inAccount; }};
}

std::string OpenText(const std::string& path) {
    engine::SendQueue queue;
    engine::Connection comm(queue);
    comm.Port.SetDeviceName(path);
    try {
        comm.OpenPort();
    } catch (const engine::ConnectionError& error) {
        return error.Text;
    }
    return "";
}

} // namespace

TEST(OpenAdvice, PermissionDeniedNamesGroupAndModeAndWhatHelps) {
    // Made apart from the table: GCC 12 warns of an uninitialized string for nodes made in it.
    const NodeFacts usb{"/dev/ttyUSB0", S_IFCHR | 0660, 0, 20};
    const NodeFacts serial{"/dev/ttyS4", S_IFCHR | 0660, 0, 4242};
    const NodeFacts pts{"/dev/pts/3", S_IFCHR | 0620, 0, 5};
    struct Case {
        const char* what;
        NodeFacts node;
        AccountLookup accounts;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"not a member", usb, Accounts(false, false),
         "/dev/ttyUSB0 (crw-rw----) belongs to the group dialout, and ada is not a member of "
         "it. Join it with \"sudo usermod -aG dialout ada\", then log out and in again."},
        {"a member since this login", usb, Accounts(false, true),
         "/dev/ttyUSB0 (crw-rw----) belongs to the group dialout. ada is a member of dialout "
         "already, but this login started before that: log out and in again."},
        {"a member in this session", usb, Accounts(true, true),
         "/dev/ttyUSB0 (crw-rw----) belongs to the group dialout, and ada is in it, yet the "
         "system refuses access (an access control list or a security policy)."},
        {"unknown user and group", serial, Accounts(false, false, false),
         "/dev/ttyS4 (crw-rw----) belongs to the group 4242, and this user is not a member of "
         "it. Join it with \"sudo usermod -aG 4242 $USER\", then log out and in again."},
        {"the group may not use it", pts, Accounts(false, false),
         "/dev/pts/3 (crw--w----, owner root, group 5): its group may not read and write it, so "
         "joining 5 does not help; only root can open it."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(port::posix::PermissionAdvice(c.node, c.accounts), c.text) << c.what;
    }
}

TEST(OpenAdvice, ModeTextAsLsShowsIt) {
    const std::vector<std::pair<mode_t, std::string>> cases = {
        {S_IFCHR | 0660, "crw-rw----"},  {S_IFCHR | 0620, "crw--w----"},
        {S_IFREG | 0644, "-rw-r--r--"},  {S_IFDIR | 01777, "drwxrwxrwt"},
        {S_IFREG | 04644, "-rwSr--r--"}, {S_IFIFO | 02750, "prwxr-s---"},
    };
    for (const auto& [mode, text] : cases) {
        EXPECT_EQ(port::posix::ModeText(mode), text);
    }
}

// Each is refused before any terminal call, with what it is; the digits of the path do not turn
// the failure into "does not exist" or "in use".
TEST(OpenAdvice, PathsThatAreNoSerialPortSayWhatTheyAre) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ombrixa-notserial-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string file = folder / "log2.txt";
    std::ofstream(file) << "not a port\n";
    const std::string fifo = folder / "pipe5";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {file, "a regular file"},
        {folder.string(), "a folder"},
        {fifo, "a named pipe"},
        {"/dev/null", "a device, but not a terminal"},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(OpenText(path),
                  std::string(NotSerial) + "\n" + path + " is " + kind + WhatSerialIs);
    }
    EXPECT_EQ(std::ifstream(file).rdbuf()->sgetc(), 'n') << "the file was not touched";
    std::filesystem::remove_all(folder);
}

// A real refusal: a child process that runs as "nobody" opens a pseudo-terminal of the group
// 4242 (which nobody is not in) with mode crw-rw----. Only root can set this up.
TEST(OpenAdvice, ARefusedOpenCarriesTheAdvice) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "changing to another user needs root";
    }
    testsupport::PtyPair pty;
    ASSERT_EQ(::chown(pty.SlavePath().c_str(), 0, 4242), 0);
    ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0660), 0);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string text = "could not become nobody";
        if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) {
            text = OpenText(pty.SlavePath());
        }
        (void)!::write(pipeEnds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
    }
    ::close(pipeEnds[0]);
    ::waitpid(child, nullptr, 0);
    // The names as this machine's account databases give them.
    const AccountLookup system = AccountLookup::System();
    const std::string nobody = system.userName(65534);
    const std::string group = system.groupName(4242).empty() ? "4242" : system.groupName(4242);
    EXPECT_EQ(text, std::string(Denied) + "\n" + pty.SlavePath() +
                        " (crw-rw----) belongs to the group " + group + ", and " +
                        (nobody.empty() ? "this user" : nobody) +
                        " is not a member of it. Join it with \"sudo usermod -aG " + group + " " +
                        (nobody.empty() ? "$USER" : nobody) + "\", then log out and in again.");
}
