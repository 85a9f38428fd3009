// Windows has no folder of device nodes to watch and no stable name beside the COM port's own:
// a COM port that comes back comes back under its name. The wait is therefore only a wait for
// the wake flag, and the caller's retry (about once a second) finds the port by opening it.
#include "port/DeviceReturnWatch.h"

namespace port {

DeviceReturnWatch::DeviceReturnWatch(std::string path, std::string stableLink)
    : path_(std::move(path)), stableLink_(std::move(stableLink)) {}

DeviceReturnWatch::~DeviceReturnWatch() = default;

// Whether the port is there shows only by opening it, so the name is always worth a try.
std::string DeviceReturnWatch::Candidate() const {
    return path_;
}

WaitEnd DeviceReturnWatch::Wait(WakeEvent& wake, uint32_t timeoutMs) {
    return wake.Wait(timeoutMs);
}

std::string StableLinkOf(const std::string&, const PortFolders&) {
    return {};
}

} // namespace port
