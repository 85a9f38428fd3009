#pragma once
// DeviceReturnWatch: waits for a serial device that went away (unplugged, its far end closed) to
// come back: a USB adapter under the same stable name in /dev/serial/by-id, which then leads
// to whatever node the system gave it this time; any other device at the same path.
//
// The wait sleeps in the system (inotify on the folders that hold the path and the stable
// link) and is woken when an entry there is made or changes; a caller adds a slow retry on top
// for what no folder shows (a network port, a node whose permissions come a moment later).
// A name that is no absolute path (a network port, LOOPBACK) has no folder: its candidate is
// always the name itself, to be tried on the caller's retry.
//
// Threads: one object is used by one thread at a time; StableLinkOf: any thread.

#include "port/SerialPorts.h"
#include "port/WakeEvent.h"

#include <string>
#include <vector>

namespace port {

class DeviceReturnWatch {
public:
    // path: the name the device was opened by; stableLink: its /dev/serial/by-id link ("" when
    // it has none). Watching starts here, so a return after construction is never missed.
    DeviceReturnWatch(std::string path, std::string stableLink);
    ~DeviceReturnWatch();
    DeviceReturnWatch(const DeviceReturnWatch&) = delete;
    DeviceReturnWatch& operator=(const DeviceReturnWatch&) = delete;

    // The name to open now: with a stable link, the node it leads to (the old node may belong
    // to another adapter by now); without one, the path. "" while it is not there.
    std::string Candidate() const;
    // Waits until a watched folder changed (Ready), the flag of wake is up (Woken; lowered
    // again) or timeoutMs passed (TimedOut).
    WaitEnd Wait(WakeEvent& wake, uint32_t timeoutMs);

private:
    // Watches the folder of each name, or the nearest folder above it that exists (a folder
    // made later, such as /dev/serial/by-id with the first adapter, shows there).
    void WatchFolders();
    void Drain();

    std::string path_;
    std::string stableLink_;
    int fd_ = -1;
};

// The link in folders.dev/serial/by-id that leads to the same node as path (path itself when it
// is such a link); "" when there is none.
std::string StableLinkOf(const std::string& path, const PortFolders& folders = {});

} // namespace port
