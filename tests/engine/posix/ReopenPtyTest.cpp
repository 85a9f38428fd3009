// Reconnecting, on the engine session: a device that goes away and comes back is a real
// pseudo-terminal behind a link that vanishes and returns, so the hang-up, the node that goes
// and the new node are the system's own.

#include "../OpeningSupport.h"
#include "engine/Session.h"
#include "support/TempFolder.h"
#include "support/VanishingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

using namespace std::chrono_literals;
using namespace openingtest;

TEST(Opening, AVanishedDeviceIsReopenedWithTheSameSettingsWhenItsLinkIsBack) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    Timing timing;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(), timing.Refs());
    engine::Connection& comm = session.Link();
    ASSERT_TRUE(session.Open(Line(port.Link())));
    port::DriverState first;
    ASSERT_TRUE(comm.Port.ReadDriverState(first));
    port.Pty().Write("\x01");
    EXPECT_NE(LinesUntil(comm, "]01").find("]01"), std::string::npos);

    port.Vanish();
    ASSERT_TRUE(Eventually([&] { return comm.DeviceLost.load(); }));
    session.Suspend();
    std::atomic<int> made{0};
    session.BeginReopen([&] { ++made; });
    // Nothing to open while the link is gone.
    EXPECT_FALSE(session.OpenMade(1500ms));

    port.Return();
    ASSERT_TRUE(session.OpenMade(5s));
    EXPECT_EQ(made.load(), 1);
    ASSERT_TRUE(session.FinishOpen());
    EXPECT_EQ(comm.Port.DeviceName(), port.Link());
    EXPECT_FALSE(comm.DeviceLost.load());
    // What the driver holds (a pseudo-terminal keeps the rate and the stop bits; it forces 8
    // data bits without parity), and what the port asked for, as at the first opening.
    port::DriverState again;
    ASSERT_TRUE(comm.Port.ReadDriverState(again));
    EXPECT_EQ(again.Dcb.BaudRate, 115200u);
    EXPECT_EQ(again.Dcb.StopBits, uint8_t(port::StopBitCount::Two));
    EXPECT_EQ(again.Requested, first.Requested);
    EXPECT_EQ(again.Timeouts, Line("").Timeouts);
    port.Pty().Write("\x02");
    EXPECT_NE(LinesUntil(comm, "]02").find("]02"), std::string::npos);
    comm.SendText("41");
    EXPECT_EQ(port.Pty().Read(1, 3s), "A");

    // Closing while it waits ends the wait: a device back afterwards is left alone.
    port.Vanish();
    ASSERT_TRUE(Eventually([&] { return comm.DeviceLost.load(); }));
    session.Suspend();
    session.BeginReopen([&] { ++made; });
    session.Close();
    EXPECT_FALSE(session.Opening());
    port.Return();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(made.load(), 1);
    EXPECT_FALSE(session.IsOpen());
}

// Opened by its node, the adapter is opened at its new node; opened by its stable name, by that
// name again.
TEST(Opening, AUsbAdapterIsFoundAgainByItsStableNameAtANewNode) {
    for (const bool byLink : {false, true}) {
        SCOPED_TRACE(byLink ? "opened by its stable name" : "opened by its node");
        testsupport::TempFolder folder;
        const std::filesystem::path byId = folder.Path() / "dev/serial/by-id";
        std::filesystem::create_directories(byId);
        testsupport::VanishingPort port(byId / "usb-Board_E661-if00");
        Timing timing;
        engine::Session session(port::OpenSystemDevice, base::SystemClock(), timing.Refs());
        session.Folders.dev = (folder.Path() / "dev").string();
        engine::Connection& comm = session.Link();
        const std::string firstNode = port.Pty().SlavePath();
        ASSERT_TRUE(session.Open(Line(byLink ? port.Link() : firstNode)));
        EXPECT_EQ(session.StableLink(), port.Link());

        port.Vanish();
        ASSERT_TRUE(Eventually([&] { return comm.DeviceLost.load(); }));
        session.Suspend();
        session.BeginReopen({});
        port.Return();
        ASSERT_TRUE(session.OpenMade(5s));
        ASSERT_TRUE(session.FinishOpen());
        EXPECT_NE(port.Pty().SlavePath(), firstNode);
        EXPECT_EQ(comm.Port.DeviceName(), byLink ? port.Link() : port.Pty().SlavePath());
        EXPECT_EQ(session.StableLink(), port.Link());
        port.Pty().Write("\x03");
        EXPECT_NE(LinesUntil(comm, "]03").find("]03"), std::string::npos);
        session.Close();
    }
}

namespace {

// The system clock, counting the sleeps of the thread that made it (the front end's thread):
// the worker threads sleep on it too, and their sleeps are theirs.
class FrontEndSleeps final : public base::Clock {
public:
    uint32_t TickCount() override { return base::SystemClock().TickCount(); }
    void Sleep(uint32_t ms) override {
        if (std::this_thread::get_id() == owner_)
            slept += ms;
        base::SystemClock().Sleep(ms);
    }
    base::TimeOfDay LocalTimeOfDay() override { return base::SystemClock().LocalTimeOfDay(); }
    std::atomic<uint32_t> slept{0};

private:
    std::thread::id owner_ = std::this_thread::get_id();
};

} // namespace

// A device that comes back starts sending at once: what it sent before the port was running
// again is shown, and the front end does not sit out a settling time the new device does not
// need (the window's is 100 ms).
TEST(Opening, AReopenedDeviceKeepsWhatItSentAsItCameBack) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    Timing timing;
    FrontEndSleeps clock;
    engine::Session session(port::OpenSystemDevice, clock, timing.Refs(), 100);
    engine::Connection& comm = session.Link();
    ASSERT_TRUE(session.Open(Line(port.Link())));
    EXPECT_EQ(clock.slept.load(), 100u); // an opening by hand settles

    for (const auto& [sent, pairs] : {std::pair{"\x11\x12", "11 12"}, {"\x21\x22", "21 22"}}) {
        port.Vanish();
        ASSERT_TRUE(Eventually([&] { return comm.DeviceLost.load(); }));
        session.Suspend();
        session.BeginReopen({});
        port.Return();
        port.Pty().Write(sent); // before the port runs again, even before it is reopened
        ASSERT_TRUE(session.OpenMade(5s));
        clock.slept = 0;
        ASSERT_TRUE(session.FinishOpen());
        EXPECT_EQ(clock.slept.load(), 0u);
        EXPECT_NE(LinesUntil(comm, pairs).find(std::string("]") + pairs), std::string::npos)
            << pairs;
    }
    session.Close();
}
