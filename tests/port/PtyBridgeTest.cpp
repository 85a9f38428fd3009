// The pass-through between a program and a device on real pseudo-terminals: the device is the
// slave of one pair (its far end the test's), the program opens the bridge's link.

#include "port/posix/PtyBridge.h"
#include "port/posix/PosixSerialDevice.h"
#include "support/Eventually.h"
#include "support/LinkProgram.h"
#include "support/PtyPair.h"
#include "support/TempFolder.h"
#include "support/TerminalRate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sys/resource.h>
#include <termios.h>

using namespace std::chrono_literals;
using namespace std::string_view_literals;
using port::posix::BridgeEvent;
using port::posix::ForwardDirection;
using port::posix::PtyBridge;

namespace {

// What the bridge handed to its callbacks, from both of its threads.
class Recorder {
public:
    PtyBridge::Handlers Handlers() {
        return {
            .OnChunk =
                [this](const port::posix::ForwardedChunk& chunk) {
                    std::lock_guard lock(mutex_);
                    std::string bytes(chunk.Bytes.begin(), chunk.Bytes.end());
                    auto& delivered = chunk.Delivered ? delivered_ : dropped_;
                    delivered[chunk.Direction == ForwardDirection::FromDevice] += bytes;
                },
            .OnNotice =
                [this](const port::posix::BridgeNotice& notice) {
                    std::lock_guard lock(mutex_);
                    notices_.push_back(notice);
                },
        };
    }
    std::string Delivered(ForwardDirection direction) {
        std::lock_guard lock(mutex_);
        return delivered_[direction == ForwardDirection::FromDevice];
    }
    std::string Dropped(ForwardDirection direction) {
        std::lock_guard lock(mutex_);
        return dropped_[direction == ForwardDirection::FromDevice];
    }
    int Count(BridgeEvent event) {
        std::lock_guard lock(mutex_);
        return int(std::count_if(notices_.begin(), notices_.end(),
                                 [&](const auto& n) { return n.Event == event; }));
    }
    std::vector<port::posix::BridgeNotice> Notices() {
        std::lock_guard lock(mutex_);
        return notices_;
    }

private:
    std::mutex mutex_;
    std::string delivered_[2];
    std::string dropped_[2];
    std::vector<port::posix::BridgeNotice> notices_;
};

// The program's side: the link opened as a program opens a serial port, non-blocking so that a
// test can fill the link.
struct Program : testsupport::LinkProgram {
    explicit Program(const std::string& path) : LinkProgram(path, O_NONBLOCK) {
        if (!Opened()) {
            throw std::runtime_error("cannot open " + path);
        }
    }
};

struct BridgeRig {
    testsupport::PtyPair device;
    std::unique_ptr<port::SerialDevice> opened = port::posix::OpenPosixDevice(device.SlavePath());
    testsupport::TempFolder folder;
    std::string link = (folder.Path() / "ttyV0").string();
    Recorder recorder;
    std::optional<PtyBridge> bridge;

    void Start() { bridge.emplace(*opened, link, recorder.Handlers()); }
};

std::string AllByteValues() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(char(b));
    }
    return bytes;
}

double CpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

} // namespace

TEST(PtyBridge, AllByteValuesPassBothWaysUnchangedAndReachTheCallback) {
    BridgeRig rig;
    rig.Start();
    Program program(rig.link);
    ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->ProgramConnected(); }));
    const std::string all = AllByteValues();

    program.Write(all);
    EXPECT_EQ(rig.device.Read(all.size(), 2s), all);
    rig.device.Write(all);
    EXPECT_EQ(program.Read(all.size()), all);

    EXPECT_TRUE(testsupport::Eventually(
        [&] { return rig.recorder.Delivered(ForwardDirection::FromDevice).size() == all.size(); }));
    EXPECT_EQ(rig.recorder.Delivered(ForwardDirection::FromProgram), all);
    EXPECT_EQ(rig.recorder.Delivered(ForwardDirection::FromDevice), all);
    EXPECT_EQ(rig.recorder.Dropped(ForwardDirection::FromProgram), "");
    EXPECT_EQ(rig.recorder.Dropped(ForwardDirection::FromDevice), "");
    EXPECT_EQ(rig.recorder.Count(BridgeEvent::ProgramOpened), 1);
}

TEST(PtyBridge, TheProgramsLineSettingsReachTheDevice) {
    BridgeRig rig;
    port::DeviceControlBlock dcb;
    ASSERT_TRUE(rig.opened->GetState(dcb));
    dcb.BaudRate = 115200;
    ASSERT_TRUE(rig.opened->SetState(dcb));
    rig.Start();
    EXPECT_TRUE(rig.bridge->Carried().BaudRate);
    EXPECT_TRUE(rig.bridge->Carried().StopBits);
    EXPECT_TRUE(rig.bridge->Carried().FlowControl);
    // Linux keeps every pseudo-terminal at 8 data bits without parity, and none has modem lines.
    EXPECT_FALSE(rig.bridge->Carried().DataBits);
    EXPECT_FALSE(rig.bridge->Carried().Parity);
    EXPECT_FALSE(rig.bridge->Carried().ModemLines);

    Program program(rig.link);
    testsupport::TerminalRate seen;
    ASSERT_TRUE(testsupport::ReadTerminalRate(program.Fd(), seen));
    EXPECT_EQ(seen.BaudRate, 115200u) << "the program finds the device's rate";

    auto deviceRate = [&] {
        testsupport::TerminalRate rate;
        EXPECT_TRUE(testsupport::ReadTerminalRate(rig.device.Master(), rate));
        return rate;
    };
    termios t{};
    ASSERT_EQ(::tcgetattr(program.Fd(), &t), 0);
    cfmakeraw(&t);
    cfsetspeed(&t, B57600);
    t.c_cflag |= CSTOPB | CRTSCTS;
    ASSERT_EQ(::tcsetattr(program.Fd(), TCSANOW, &t), 0);
    EXPECT_TRUE(testsupport::Eventually([&] { return deviceRate().BaudRate == 57600; }));
    EXPECT_TRUE(deviceRate().TwoStopBits);
    EXPECT_TRUE(deviceRate().RtsCts);
    EXPECT_EQ(rig.recorder.Count(BridgeEvent::SettingsApplied), 1);

    // A program that writes its settings from nothing clears EXTPROC too: its next change is
    // still seen.
    termios bare{};
    bare.c_cflag = CS8 | CREAD | CLOCAL;
    cfsetspeed(&bare, B19200);
    ASSERT_EQ(::tcsetattr(program.Fd(), TCSANOW, &bare), 0);
    EXPECT_TRUE(testsupport::Eventually([&] { return deviceRate().BaudRate == 19200; }));
    EXPECT_FALSE(deviceRate().TwoStopBits);
    EXPECT_FALSE(deviceRate().RtsCts);
    cfsetspeed(&bare, B38400);
    ASSERT_EQ(::tcsetattr(program.Fd(), TCSANOW, &bare), 0);
    EXPECT_TRUE(testsupport::Eventually([&] { return deviceRate().BaudRate == 38400; }));

    // A flush of the program's queues purges the device's too.
    ASSERT_EQ(::tcflush(program.Fd(), TCIOFLUSH), 0);
    EXPECT_TRUE(
        testsupport::Eventually([&] { return rig.recorder.Count(BridgeEvent::Purged) >= 1; }));

    // Bytes still pass unchanged after the changes.
    program.Write("\x11\x13\x00\xff"sv);
    EXPECT_EQ(rig.device.Read(4, 2s), "\x11\x13\x00\xff"sv);
}

TEST(PtyBridge, ApplyChangedSettingsTakesOnlyWhatChangedAndIsCarried) {
    using port::posix::ApplyChangedSettings;
    using port::posix::CarriedSettings;
    using port::posix::TerminalLineSettings;
    const CarriedSettings all{true, true, true, true, true, false};
    const CarriedSettings onLinux{true, false, false, true, true, false};
    port::DeviceControlBlock device;
    device.ByteSize = 7;
    device.Parity = uint8_t(port::ParityMode::Even);
    const TerminalLineSettings before = port::posix::SettingsOfDevice(device);

    struct Case {
        const char* what;
        TerminalLineSettings after;
        CarriedSettings carried;
        bool changes;
        port::DeviceControlBlock expected;
    };
    std::vector<Case> cases;
    auto add = [&](const char* what, auto change, const CarriedSettings& carried, bool changes,
                   auto expect) {
        Case c{what, before, carried, changes, device};
        change(c.after);
        expect(c.expected);
        cases.push_back(c);
    };
    add(
        "nothing changed", [](auto&) {}, all, false, [](auto&) {});
    add(
        "baud rate", [](auto& s) { s.BaudRate = 57600; }, onLinux, true,
        [](auto& d) { d.BaudRate = 57600; });
    add(
        "rate 0 is a hang-up, not a rate", [](auto& s) { s.BaudRate = 0; }, all, false,
        [](auto&) {});
    add(
        "data bits not carried", [](auto& s) { s.ByteSize = 8; }, onLinux, false, [](auto&) {});
    add(
        "data bits and parity carried",
        [](auto& s) {
            s.ByteSize = 8;
            s.Parity = port::ParityMode::None;
        },
        all, true,
        [](auto& d) {
            d.ByteSize = 8;
            d.Parity = 0;
            d.fParity = false;
        });
    add(
        "two stop bits", [](auto& s) { s.TwoStopBits = true; }, onLinux, true,
        [](auto& d) { d.StopBits = uint8_t(port::StopBitCount::Two); });
    add(
        "RTS/CTS handshake", [](auto& s) { s.RtsCtsFlow = true; }, onLinux, true,
        [](auto& d) {
            d.fOutxCtsFlow = true;
            d.fRtsControl = port::RtsMode::Handshake;
        });
    add(
        "XON/XOFF with its characters",
        [](auto& s) {
            s.XonXoffOutput = true;
            s.XonXoffInput = true;
            s.XonChar = 1;
            s.XoffChar = 2;
        },
        onLinux, true,
        [](auto& d) {
            d.fOutX = true;
            d.fInX = true;
            d.XonChar = 1;
            d.XoffChar = 2;
        });
    for (const Case& c : cases) {
        port::DeviceControlBlock dcb = device;
        EXPECT_EQ(ApplyChangedSettings(before, c.after, c.carried, dcb), c.changes) << c.what;
        EXPECT_TRUE(dcb == c.expected) << c.what;
    }
}

TEST(PtyBridge, WaitsIdleForTheProgramToOpenAgain) {
    BridgeRig rig;
    rig.Start();
    {
        Program program(rig.link);
        ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->ProgramConnected(); }));
        program.Write("\x01");
        EXPECT_EQ(rig.device.Read(1, 2s), "\x01");
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return !rig.bridge->ProgramConnected(); }));
    EXPECT_EQ(rig.recorder.Count(BridgeEvent::ProgramClosed), 1);

    // What the device sends while no program listens is reported, and dropped.
    rig.device.Write("\x0A\x0B");
    ASSERT_TRUE(testsupport::Eventually(
        [&] { return rig.recorder.Dropped(ForwardDirection::FromDevice) == "\x0A\x0B"; }));
    // No thread spins while it waits.
    const double before = CpuSeconds();
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(CpuSeconds() - before, 0.05);

    // A program that opens, writes and closes at once is heard too.
    Program(rig.link).Write("\x0E");
    EXPECT_EQ(rig.device.Read(1, 2s), "\x0E");
    ASSERT_TRUE(testsupport::Eventually([&] {
        return !rig.bridge->ProgramConnected() &&
               rig.recorder.Count(BridgeEvent::ProgramClosed) == 2;
    }));

    Program again(rig.link);
    ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->ProgramConnected(); }));
    EXPECT_EQ(rig.recorder.Count(BridgeEvent::ProgramOpened), 3);
    rig.device.Write("\x0C");
    EXPECT_EQ(again.Read(1), "\x0C") << "nothing of what came while it was closed";
    again.Write("\x0D");
    EXPECT_EQ(rig.device.Read(1, 2s), "\x0D");
}

TEST(PtyBridge, TheDeviceGoingAwayHangsUpTheProgram) {
    BridgeRig rig;
    rig.Start();
    Program program(rig.link);
    ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->ProgramConnected(); }));
    rig.device.CloseMaster();

    ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->DeviceGone(); }));
    pollfd p{program.Fd(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 2000), 1);
    EXPECT_TRUE(p.revents & POLLHUP);
    char byte = 0;
    EXPECT_EQ(::read(program.Fd(), &byte, 1), 0) << "the program reads the end of the file";
    EXPECT_TRUE(
        testsupport::Eventually([&] { return rig.recorder.Count(BridgeEvent::DeviceGone) == 1; }));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(rig.link)));
}

TEST(PtyBridge, PublishesItsLinkAndRefusesPathsThatAreTaken) {
    BridgeRig rig;
    rig.Start();
    EXPECT_EQ(std::filesystem::read_symlink(rig.link), rig.bridge->SlavePath());
    rig.bridge.reset();
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(rig.link)));

    // A link to a pseudo-terminal that is gone is left from an earlier run: replaced.
    std::filesystem::create_symlink("/dev/pts/999999", rig.link);
    rig.Start();
    EXPECT_EQ(std::filesystem::read_symlink(rig.link), rig.bridge->SlavePath());
    rig.bridge.reset();

    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string message;
    };
    const std::string other = (rig.folder.Path() / "other").string();
    std::ofstream(other) << "kept";
    const std::vector<Case> cases = {
        {"a file", [](const std::string& p) { std::ofstream(p) << "kept"; },
         "The pass-through link " + rig.link +
             " cannot be made: it is a regular file, which is left as it is. Remove it or name "
             "another path."},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "The pass-through link " + rig.link +
             " cannot be made: it is a folder, which is left as it is. Remove it or name another "
             "path."},
        {"a link to something else",
         [&](const std::string& p) { std::filesystem::create_symlink(other, p); },
         "The pass-through link " + rig.link + " cannot be made: it is a link to " + other +
             ", which is left as it is. Remove it or name another path."},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(rig.link);
        c.make(rig.link);
        try {
            rig.Start();
            ADD_FAILURE() << c.what << " was replaced";
        } catch (const port::SerialError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.what;
        }
        EXPECT_TRUE(std::filesystem::exists(rig.link)) << c.what;
    }
    std::ifstream kept(other);
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

// A device that takes no more (its far end reads nothing, as a peer holding the flow control
// off) holds the bridge in a write with no time-out; stopping the bridge must not wait for it.
TEST(PtyBridge, StoppingEndsAWriteTheDeviceDoesNotTake) {
    BridgeRig rig;
    rig.Start();
    Program program(rig.link);
    ASSERT_TRUE(testsupport::Eventually([&] { return rig.bridge->ProgramConnected(); }));
    // The program writes until no room is left anywhere on the way to the device.
    const std::string block(4096, 'x');
    for (;;) {
        if (::write(program.Fd(), block.data(), block.size()) > 0) {
            continue;
        }
        ASSERT_EQ(errno, EAGAIN);
        pollfd p{program.Fd(), POLLOUT, 0};
        if (::poll(&p, 1, 200) == 0) {
            break;
        }
    }

    auto stopped = std::async(std::launch::async, [&] { rig.bridge.reset(); });
    const bool endedAlone = stopped.wait_for(5s) == std::future_status::ready;
    // Otherwise the device's far end takes everything, so the write and the test end.
    while (stopped.wait_for(0s) != std::future_status::ready) {
        rig.device.Read(1 << 20, 50ms);
    }
    EXPECT_TRUE(endedAlone) << "the stop waited for the device to take the program's bytes";
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(rig.link)));
}
