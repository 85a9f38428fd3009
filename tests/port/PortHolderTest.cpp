// A device that another program holds is refused with the engine's in-use text and the holder's
// name: a live lock file, a flock, and (for real serial devices) an open descriptor. The other
// programs are child processes; the lock folder is a temporary one.

#include "engine/Connection.h"
#include "port/posix/PortHolders.h"
#include "port/posix/PosixSerialDevice.h"
#include "support/OtherProcess.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using port::posix::HolderSearch;
using testsupport::OtherProcess;

namespace {

class PortHolders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path() / "ombrixa-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        search.lockFolder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(search.lockFolder); }

    // Opens the pty as the engine does; the error text, or "" when it opened.
    std::string OpenText() {
        engine::SendQueue queue;
        engine::Connection comm(queue, [this](const std::string& name) {
            return port::posix::OpenPosixDevice(name, search);
        });
        comm.Port.SetDeviceName(pty.SlavePath());
        try {
            comm.OpenPort();
        } catch (const engine::ConnectionError& error) {
            return error.Text;
        }
        return "";
    }

    std::string LockFile() const {
        std::string path = pty.SlavePath();
        return search.lockFolder + "/LCK.." + path.substr(path.rfind('/') + 1);
    }

    static std::string InUseBy(const OtherProcess& holder, const std::string& name) {
        return std::string(engine::TextPortInUse) + "\nHeld by " + name + " (process " +
               std::to_string(holder.Pid()) + ").";
    }

    testsupport::PtyPair pty;
    HolderSearch search;
};

} // namespace

TEST_F(PortHolders, LockFileNamingALiveProcessRefusesTheDevice) {
    OtherProcess holder("lockholder");
    const std::string pid = std::to_string(holder.Pid());
    const int32_t binary = holder.Pid();
    struct Case {
        const char* what;
        std::string content;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"decimal text, padded", std::string(10 - pid.size(), ' ') + pid + "\n", true},
        {"decimal text, bare", pid, true},
        {"4-byte binary", std::string(reinterpret_cast<const char*>(&binary), 4), true},
        {"this process", std::to_string(::getpid()) + "\n", false},
        {"no number", "locked\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(LockFile(), std::ios::binary) << c.content;
        EXPECT_EQ(OpenText(), c.refused ? InUseBy(holder, "lockholder") : "");
    }
    // The holder is gone: its lock is stale.
    std::ofstream(LockFile(), std::ios::binary) << pid << "\n";
    holder.End();
    EXPECT_EQ(OpenText(), "");
}

TEST_F(PortHolders, LockFileIsFoundThroughALinkToTheDevice) {
    OtherProcess holder("lockholder");
    std::ofstream(LockFile()) << holder.Pid() << "\n";
    const std::string link = search.lockFolder + "/ttyLINK";
    ASSERT_EQ(::symlink(pty.SlavePath().c_str(), link.c_str()), 0);
    engine::SendQueue queue;
    engine::Connection comm(queue, [this](const std::string& name) {
        return port::posix::OpenPosixDevice(name, search);
    });
    comm.Port.SetDeviceName(link);
    try {
        comm.OpenPort();
        ADD_FAILURE() << "opened a device that a live lock file names";
    } catch (const engine::ConnectionError& error) {
        EXPECT_EQ(error.Text, InUseBy(holder, "lockholder"));
    }
}

// Pseudo-terminals are exempt from the descriptor search (their creator keeps them open), so
// the search is switched on for this one, as it is for every real serial device.
TEST_F(PortHolders, AnotherProcessWithTheDeviceOpenIsNamed) {
    OtherProcess holder("fdholder", pty.SlavePath(), OtherProcess::Holds::Open);
    EXPECT_EQ(OpenText(), "") << "pseudo-terminals are not searched";
    search.searchDescriptors = [](dev_t) { return true; };
    EXPECT_EQ(OpenText(), InUseBy(holder, "fdholder"));
    holder.End();
    EXPECT_EQ(OpenText(), "");
}

TEST_F(PortHolders, AFlockHolderIsNamed) {
    OtherProcess holder("flockholder", pty.SlavePath(), OtherProcess::Holds::OpenAndFlock);
    EXPECT_EQ(OpenText(), InUseBy(holder, "flockholder"));
    holder.End();
    EXPECT_EQ(OpenText(), "");
}

TEST(PortHolderRules, OnlyPseudoTerminalsAreLeftOutOfTheDescriptorSearch) {
    testsupport::PtyPair pty;
    struct stat node {};
    ASSERT_EQ(::stat(pty.SlavePath().c_str(), &node), 0);
    HolderSearch search;
    EXPECT_FALSE(search.searchDescriptors(node.st_rdev));
    struct Case {
        unsigned major, minor;
        bool searched;
    };
    // ttyS0, ttyUSB0, ttyACM0, a Unix98 pty slave, a legacy BSD pty slave.
    const std::vector<Case> cases = {
        {4, 64, true}, {188, 0, true}, {166, 0, true}, {143, 7, false}, {3, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(search.searchDescriptors(makedev(c.major, c.minor)), c.searched)
            << c.major << ":" << c.minor;
    }
}
