#include "port/posix/PortHolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace port::posix {
namespace {

// Unix98 pseudo-terminal slaves (136-143) and the legacy BSD ones (3).
constexpr unsigned PtySlaveFirstMajor = 136;
constexpr unsigned PtySlaveMajors = 8;
constexpr unsigned BsdPtySlaveMajor = 3;

bool AllDigits(const char* text) {
    if (*text == '\0') {
        return false;
    }
    for (; *text; ++text) {
        if (*text < '0' || *text > '9') {
            return false;
        }
    }
    return true;
}

std::string LastComponent(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A process that exists (kill with signal 0 reaches it, or exists but belongs to someone else).
bool Alive(pid_t pid) {
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::string ProgramName(pid_t pid, const HolderSearch& search) {
    std::ifstream in(search.procRoot + "/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

PortHolder Holder(pid_t pid, const HolderSearch& search) {
    return {pid, ProgramName(pid, search)};
}

// The process id a lock file holds: decimal text, or the 4-byte binary number of old programs.
std::optional<pid_t> LockFilePid(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    char bytes[64];
    ssize_t n = ::read(fd, bytes, sizeof bytes - 1);
    ::close(fd);
    if (n <= 0) {
        return std::nullopt;
    }
    // Four bytes that are not all text are the binary form (a process id below 2^24 always has
    // a zero byte); "1234" without a line end is text.
    auto textual = [](char c) { return (c >= '0' && c <= '9') || c == ' ' || c == '\n'; };
    if (n == sizeof(int32_t) && !std::all_of(bytes, bytes + n, textual)) {
        int32_t pid = 0;
        std::memcpy(&pid, bytes, sizeof pid);
        return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
    }
    bytes[n] = '\0';
    const char* text = bytes;
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    if (*text < '0' || *text > '9') {
        return std::nullopt;
    }
    long pid = std::strtol(text, nullptr, 10);
    return pid > 0 && pid <= INT_MAX ? std::optional<pid_t>(pid) : std::nullopt;
}

} // namespace

bool HolderSearch::IsPseudoTerminal(dev_t device) {
    unsigned type = major(device);
    return (type >= PtySlaveFirstMajor && type < PtySlaveFirstMajor + PtySlaveMajors) ||
           type == BsdPtySlaveMajor;
}

std::optional<PortHolder> LockFileHolder(const std::string& path, const HolderSearch& search) {
    std::vector<std::string> names = {LastComponent(path)};
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string resolved = LastComponent(real);
        std::free(real);
        if (resolved != names.front()) {
            names.push_back(resolved);
        }
    }
    for (const std::string& name : names) {
        std::optional<pid_t> pid = LockFilePid(search.lockFolder + "/LCK.." + name);
        // A lock naming a process that is gone is stale; one naming this process cannot be
        // ours (we write none), so it is stale too.
        if (pid && *pid != ::getpid() && Alive(*pid)) {
            return Holder(*pid, search);
        }
    }
    return std::nullopt;
}

std::optional<PortHolder> FlockHolder(dev_t fileSystem, ino_t inode, const HolderSearch& search) {
    std::ifstream in(search.procRoot + "/locks");
    // "1: FLOCK  ADVISORY  WRITE 1234 00:1a:3 0 EOF"; waiting requests carry "->" after the
    // number and hold nothing.
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, where;
        long pid = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") {
            continue;
        }
        if (!(fields >> advisory >> mode >> pid >> where)) {
            continue;
        }
        unsigned fsMajor = 0, fsMinor = 0;
        unsigned long long node = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &fsMajor, &fsMinor, &node) != 3) {
            continue;
        }
        if (fsMajor == major(fileSystem) && fsMinor == minor(fileSystem) && node == inode &&
            pid > 0 && pid != ::getpid()) {
            return Holder(pid_t(pid), search);
        }
    }
    return std::nullopt;
}

std::optional<PortHolder> DescriptorHolder(dev_t device, const HolderSearch& search) {
    DIR* processes = ::opendir(search.procRoot.c_str());
    if (!processes) {
        return std::nullopt;
    }
    const pid_t self = ::getpid();
    std::optional<PortHolder> found;
    while (!found) {
        dirent* process = ::readdir(processes);
        if (!process) {
            break;
        }
        if (!AllDigits(process->d_name) || std::atol(process->d_name) == self) {
            continue;
        }
        const std::string fdFolder = search.procRoot + "/" + process->d_name + "/fd";
        DIR* descriptors = ::opendir(fdFolder.c_str());
        if (!descriptors) {
            continue; // another user's process, or gone meanwhile
        }
        while (dirent* descriptor = ::readdir(descriptors)) {
            const std::string link = fdFolder + "/" + descriptor->d_name;
            char target[8];
            // Sockets, pipes and the like read as "socket:[...]": only paths can be the device.
            if (!AllDigits(descriptor->d_name) ||
                ::readlink(link.c_str(), target, sizeof target) <= 0 || target[0] != '/') {
                continue;
            }
            struct stat file {};
            if (::stat(link.c_str(), &file) == 0 && S_ISCHR(file.st_mode) &&
                file.st_rdev == device) {
                found = Holder(pid_t(std::atol(process->d_name)), search);
                break;
            }
        }
        ::closedir(descriptors);
    }
    ::closedir(processes);
    return found;
}

std::string HolderText(const PortHolder& holder) {
    std::string pid = std::to_string(holder.pid);
    if (holder.program.empty()) {
        return "Held by process " + pid + ".";
    }
    return "Held by " + holder.program + " (process " + pid + ").";
}

} // namespace port::posix
