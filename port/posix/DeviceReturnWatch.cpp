#include "port/DeviceReturnWatch.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace port {
namespace {

namespace fs = std::filesystem;

// A device node, or a link that leads to one, is there.
bool Present(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool IsFilePath(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

// The node a link leads to, all links followed; "" when it leads nowhere.
std::string Node(const std::string& path) {
    std::error_code error;
    const fs::path node = fs::canonical(path, error);
    return error ? std::string() : node.string();
}

} // namespace

DeviceReturnWatch::DeviceReturnWatch(std::string path, std::string stableLink)
    : path_(std::move(path)), stableLink_(std::move(stableLink)),
      fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    WatchFolders();
}

DeviceReturnWatch::~DeviceReturnWatch() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void DeviceReturnWatch::WatchFolders() {
    if (fd_ < 0) {
        return; // no inotify left: the caller's retry still finds the device
    }
    for (const std::string& name : {path_, stableLink_}) {
        if (!IsFilePath(name)) {
            continue;
        }
        // A folder already watched gives back its watch, so this may run after every change.
        for (fs::path folder = fs::path(name).parent_path(); !folder.empty();
             folder = folder.parent_path()) {
            constexpr uint32_t events =
                IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_ONLYDIR;
            if (::inotify_add_watch(fd_, folder.c_str(), events) >= 0 ||
                folder == folder.root_path()) {
                break;
            }
        }
    }
}

void DeviceReturnWatch::Drain() {
    alignas(inotify_event) char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
}

std::string DeviceReturnWatch::Candidate() const {
    if (!IsFilePath(path_)) {
        return path_;
    }
    // A stable name says which adapter it is; the old node may be another one's by now.
    if (!stableLink_.empty()) {
        if (!Present(stableLink_)) {
            return {};
        }
        // The name the user chose, while it still names this adapter (the link itself, or the
        // node it came back at); else the node it has now.
        const std::string node = Node(stableLink_);
        return Node(path_) == node ? path_ : node;
    }
    return Present(path_) ? path_ : std::string();
}

WaitEnd DeviceReturnWatch::Wait(WakeEvent& wake, uint32_t timeoutMs) {
    const WaitEnd end = WakeEvent::WaitForDescriptor(fd_, wake, timeoutMs);
    if (end == WaitEnd::Ready) {
        Drain();
        WatchFolders(); // a folder that was missing may exist now
    }
    return end;
}

std::string StableLinkOf(const std::string& path, const PortFolders& folders) {
    if (!IsFilePath(path)) {
        return {};
    }
    const std::string node = Node(path);
    if (node.empty()) {
        return {};
    }
    const fs::path byId = fs::path(folders.dev) / "serial" / "by-id";
    if (fs::path(path).parent_path() == byId) {
        return path;
    }
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(byId, error)) {
        if (Node(entry.path().string()) == node) {
            return entry.path().string();
        }
    }
    return {};
}

} // namespace port
