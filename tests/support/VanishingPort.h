#pragma once
// A pseudo-terminal behind a symbolic link, as socat's link= option makes one, that goes away
// the way an unplugged device does and comes back under the same link. Vanish closes both ends
// the test holds (the engine sees the hang-up; once it lets go, the node is gone) and removes
// the link; Return makes the link again to a new pseudo-terminal. The new one is made before
// the old one goes, so it always has another node name (a USB adapter back as ttyUSB1).

#include "support/PtyPair.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace testsupport {

class VanishingPort {
public:
    explicit VanishingPort(std::filesystem::path link)
        : link_(std::move(link)), pty_(std::make_unique<PtyPair>()) {
        std::filesystem::create_symlink(pty_->SlavePath(), link_);
    }

    const std::string Link() const { return link_.string(); }
    PtyPair& Pty() { return *pty_; }

    void Vanish() {
        spare_ = std::make_unique<PtyPair>();
        std::filesystem::remove(link_);
        pty_->CloseMaster();
        pty_->CloseSlaveKeeper();
    }
    // The moment the link is back.
    std::chrono::steady_clock::time_point Return() {
        pty_ = std::move(spare_);
        std::filesystem::create_symlink(pty_->SlavePath(), link_);
        return std::chrono::steady_clock::now();
    }

private:
    std::filesystem::path link_;
    std::unique_ptr<PtyPair> pty_;
    std::unique_ptr<PtyPair> spare_;
};

} // namespace testsupport
