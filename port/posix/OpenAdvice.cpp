/*
 * Turns a failed open into text that tells the user what to do. AccountLookup carries the account
 * queries as functions, and System fills it with the ones here that ask the operating system.
 * PermissionAdvice combines their answers with the node's mode, owner and group, while
 * NotSerialAdvice needs only the path and mode.
 */
#include "port/posix/OpenAdvice.h"

#include <algorithm>
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace port::posix {
namespace {

// Calls lookup(buffer) with a growing buffer until the entry fits; false when there is none.
// The entry points into the buffer, so the caller keeps the buffer while it reads the entry.
template <typename Lookup> bool WithBuffer(std::vector<char>& buffer, Lookup lookup) {
    buffer.resize(4096);
    for (;;) {
        int error = lookup(buffer);
        if (error != ERANGE) {
            return error == 0;
        }
        // Sizes double from 4096 up to 1 MiB; an entry that does not fit even then counts as not
        // found.
        if (buffer.size() >= (1u << 20)) {
            return false;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The name field of an account database entry (getpwuid_r, getgrgid_r), "" when there is none.
template <typename Entry, typename Id, typename Lookup>
std::string EntryName(Id id, Lookup lookup, char* Entry::*name) {
    Entry entry{};
    Entry* found = nullptr;
    std::vector<char> buffer;
    const bool read = WithBuffer(buffer, [&](std::vector<char>& b) {
        return lookup(id, &entry, b.data(), b.size(), &found);
    });
    // A lookup can succeed and still find no entry, which leaves found null, so both are tested.
    // The name is copied because buffer ends with this call.
    return read && found ? std::string(found->*name) : std::string();
}

std::string UserName(uid_t uid) {
    return EntryName<passwd>(uid, getpwuid_r, &passwd::pw_name);
}

std::string GroupName(gid_t gid) {
    return EntryName<group>(gid, getgrgid_r, &group::gr_name);
}

bool SessionHasGroup(gid_t gid) {
    // The effective group is asked for separately, since getgroups need not list it.
    if (getegid() == gid) {
        return true;
    }
    int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(size_t(std::max(count, 0)));
    count = getgroups(int(groups.size()), groups.data());
    return count > 0 &&
           std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// The groups the account database gives this user at the next login.
bool AccountHasGroup(gid_t gid) {
    passwd entry{};
    passwd* found = nullptr;
    // Must outlive the getgrouplist calls, as found->pw_name points into it.
    std::vector<char> buffer;
    if (!WithBuffer(buffer,
                    [&](std::vector<char>& b) {
                        return getpwuid_r(getuid(), &entry, b.data(), b.size(), &found);
                    }) ||
        !found) {
        return false;
    }
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // When the array is too small, count comes back as the size needed: for 100 groups the first
    // call fails with 64 places and the second fits. A failure that asks for no more room ends the
    // search, or the loop would repeat it forever.
    while (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        if (count <= int(groups.size())) {
            return false;
        }
        groups.resize(size_t(count));
    }
    // Only the first count entries are real; the rest are zeros and would match group 0.
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

std::string OrElse(std::string text, std::string fallback) {
    return text.empty() ? fallback : text;
}

} // namespace

AccountLookup AccountLookup::System() {
    return {getuid(), UserName, GroupName, SessionHasGroup, AccountHasGroup};
}

std::string ModeText(mode_t mode) {
    char type = S_ISCHR(mode)    ? 'c'
                : S_ISBLK(mode)  ? 'b'
                : S_ISDIR(mode)  ? 'd'
                : S_ISLNK(mode)  ? 'l'
                : S_ISFIFO(mode) ? 'p'
                : S_ISSOCK(mode) ? 's'
                                 : '-';
    std::string text(1, type);
    const mode_t bits[9] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP,
                            S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (int i = 0; i < 9; ++i) {
        text += (mode & bits[i]) ? "rwx"[i % 3] : '-';
    }
    // The set-id and sticky bits take the place of the execute bit, as in ls.
    auto special = [&](int at, mode_t bit, char set) {
        if (mode & bit) {
            text[size_t(at)] = text[size_t(at)] == 'x' ? set : char(set - 'a' + 'A');
        }
    };
    special(3, S_ISUID, 's');
    special(6, S_ISGID, 's');
    special(9, S_ISVTX, 't');
    return text;
}

// The cases go from what joining a group cannot solve to what it can, and the order matters: each
// text relies on the earlier tests having failed.
std::string PermissionAdvice(const NodeFacts& node, const AccountLookup& accounts) {
    const std::string name = accounts.userName(accounts.user);
    const std::string who = OrElse(name, "this user");
    const std::string group = OrElse(accounts.groupName(node.group), std::to_string(node.group));
    const std::string mode = ModeText(node.mode);
    // Both bits are needed: with mode 0640 the group can read but not write, so membership would
    // not open the port.
    if ((node.mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        const std::string owner =
            OrElse(accounts.userName(node.owner), "user " + std::to_string(node.owner));
        return node.path + " (" + mode + ", owner " + owner + ", group " + group +
               "): its group may not read and write it, so joining " + group +
               " does not help; only " + owner + " can open it.";
    }
    // Asked before the account database, because a session that already has the group gains
    // nothing from a new login.
    if (accounts.sessionHasGroup(node.group)) {
        return node.path + " (" + mode + ") belongs to the group " + group + ", and " + who +
               " is in it, yet the system refuses access (an access control list or a "
               "security policy).";
    }
    // A process keeps the groups it got at login, so the database can list a membership that this
    // session lacks.
    if (accounts.accountHasGroup(node.group)) {
        return node.path + " (" + mode + ") belongs to the group " + group + ". " + who +
               " is a member of " + group +
               " already, but this login started before that: log out and in again.";
    }
    // Without a known name the command uses $USER, which the shell fills in; the wording "this
    // user" would not work there.
    return node.path + " (" + mode + ") belongs to the group " + group + ", and " + who +
           " is not a member of it. Join it with \"sudo usermod -aG " + group + " " +
           OrElse(name, "$USER") + "\", then log out and in again.";
}

std::string NodeKindText(mode_t mode) {
    return S_ISREG(mode)    ? "a regular file"
           : S_ISDIR(mode)  ? "a folder"
           : S_ISCHR(mode)  ? "a device"
           : S_ISBLK(mode)  ? "a block device (a disk)"
           : S_ISFIFO(mode) ? "a named pipe"
           : S_ISSOCK(mode) ? "a socket"
                            : "not a device";
}

std::string NotSerialAdvice(const std::string& path, mode_t mode) {
    // Here "a device" alone would not explain the refusal. That it is no terminal is taken from
    // the caller, as the mode cannot show it.
    const std::string kind = S_ISCHR(mode) ? "a device, but not a terminal" : NodeKindText(mode);
    return path + " is " + kind +
           ". A serial port is a terminal device such as /dev/ttyUSB0, /dev/ttyACM0, "
           "/dev/ttyS0 or a pseudo-terminal in /dev/pts.";
}

} // namespace port::posix
