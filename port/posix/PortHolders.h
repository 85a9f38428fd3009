#pragma once
// Who else has a serial device open, asked before the device is opened, so the user learns who
// holds it instead of two programs silently sharing its bytes:
//  - the classic lock file: LCK..<device name> in the lock folder, naming a live process;
//  - the advisory locks of the system (/proc/locks), which name the holder of a flock;
//  - for real serial devices, the open descriptors of the other processes as /proc shows them to
//    this user. Pseudo-terminals are left out: their creator (socat, an emulator) keeps them open
//    by nature, so an open descriptor says nothing about a second user there.
// Reads the file system only; any thread.

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

namespace port::posix {

struct PortHolder {
    pid_t pid = 0;
    std::string program; // empty when the process name cannot be read
};

// Where the search looks. Tests point the folders at their own trees and choose which devices
// get the descriptor search.
struct HolderSearch {
    std::string lockFolder = "/var/lock";
    std::string procRoot = "/proc";
    // Whether the descriptors of other processes are searched for this terminal device number.
    std::function<bool(dev_t)> searchDescriptors = [](dev_t device) {
        return !IsPseudoTerminal(device);
    };

    static bool IsPseudoTerminal(dev_t device);
};

// The process a lock file names, when it is alive and not this process. Looks for
// LCK..<last component> of the path as given and, when it is a link, of the device it leads to.
// The file holds the process id as decimal text (the usual form) or as a 4-byte binary number.
std::optional<PortHolder> LockFileHolder(const std::string& path, const HolderSearch& search);

// Another process that holds a flock on the file with this (file system device, inode) pair.
std::optional<PortHolder> FlockHolder(dev_t fileSystem, ino_t inode, const HolderSearch& search);

// Another process with a descriptor open on the character device with this number.
std::optional<PortHolder> DescriptorHolder(dev_t device, const HolderSearch& search);

// "Held by cat (process 1234)." or "Held by process 1234." when the name is unknown.
std::string HolderText(const PortHolder& holder);

} // namespace port::posix
