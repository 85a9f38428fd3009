#pragma once
// What an open failure tells the user to do about it: for a device this user may not open, the
// device's group and mode and how to join that group (or that a new login is all it takes); for
// a path that is no serial port, what it is instead. These lines travel beside the open
// failure's message (SerialError::Detail), so their digits never count as an error number.
// Reads the account databases only; any thread.

#include <functional>
#include <string>
#include <sys/types.h>

namespace port::posix {

// The user and group facts the advice needs. System() asks the account databases; tests give
// their own answers.
struct AccountLookup {
    uid_t user = 0;                              // who is opening the port
    std::function<std::string(uid_t)> userName;  // "" when unknown
    std::function<std::string(gid_t)> groupName; // "" when unknown
    std::function<bool(gid_t)> sessionHasGroup;  // this process runs with the group now
    std::function<bool(gid_t)> accountHasGroup;  // the user's account lists the group

    static AccountLookup System();
};

// The owner, group and mode of the node that refused the open.
struct NodeFacts {
    std::string path;
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;
};

// "crw-rw----": the file type and permissions as ls shows them.
std::string ModeText(mode_t mode);

// Why this user may not open the device, and what to do about it.
std::string PermissionAdvice(const NodeFacts& node, const AccountLookup& accounts);

// What kind of node the mode describes: "a regular file", "a folder", "a device" ...
std::string NodeKindText(mode_t mode);

// What the path is instead of a serial port (a regular file, a folder, a device that is no
// terminal), and what a serial port looks like.
std::string NotSerialAdvice(const std::string& path, mode_t mode);

} // namespace port::posix
