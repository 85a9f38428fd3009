// Opening in two steps and reconnecting, on the engine session. A slow device (a network
// port's connect) is a fake held at a gate; a device that goes away and comes back is a real
// pseudo-terminal behind a link that vanishes and returns, so the hang-up, the node that goes
// and the new node are the system's own.

#include "serial/Session.h"
#include "support/FakeDevice.h"
#include "support/OpeningGate.h"
#include "support/TempFolder.h"
#include "support/VanishingPort.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Polls until done() holds or the time is up.
template <typename Done> bool Eventually(Done done, std::chrono::milliseconds within = 5s) {
    const auto end = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

struct Timing {
    uint32_t interval = 20, multiplier = 0, constant = 0;
    serial::ReceiveTiming Refs() { return {interval, multiplier, constant}; }
};

platform::LineSettings Line(const std::string& name) {
    platform::LineSettings line;
    line.DeviceName = name;
    line.BaudRate = platform::TBaudRate::br115200;
    line.Parity = platform::TParity::Even;
    line.DataBits = 7;
    line.StopBits = platform::TStopBits::Two;
    line.Timeouts = {20, 0, 0, 50, 700};
    return line;
}

// The lines the engine has queued, joined, once one holds `part`.
std::string LinesUntil(serial::TKivScomm& comm, const std::string& part) {
    std::string all;
    Eventually([&] {
        std::vector<std::string> lines;
        comm.TakeLines(lines);
        for (const std::string& line : lines)
            all += line + "\n";
        return all.find(part) != std::string::npos;
    });
    return all;
}

} // namespace

// Holds the device factory at a gate to show the two steps of an opening: BeginOpen leaves the
// making to a worker, and FinishOpen, called here, sets the device up and starts the threads.
TEST(Opening, ASlowDeviceIsMadeOnAWorkerAndFinishedOnTheCallersThread) {
    auto gate = std::make_shared<testsupport::OpeningGate>();
    auto line = std::make_shared<testsupport::FakeLine>();
    Timing timing;
    serial::Session session(
        testsupport::OpeningGate::Factory(
            gate, [line](const std::string& name) { return line->Factory()(name); }),
        platform::SystemClock(), timing.Refs());
    // Atomic because the notice may run on the worker while the test reads the count.
    std::atomic<int> made{0};

    session.BeginOpen(Line("tcp://slow:1"), [&] { ++made; });
    ASSERT_TRUE(gate->WaitArrived(1));
    EXPECT_TRUE(session.Opening());
    // With the gate shut the wait runs out after 20 ms, and FinishOpen then returns false instead
    // of blocking or throwing.
    EXPECT_FALSE(session.OpenMade(20ms));
    EXPECT_FALSE(session.FinishOpen());
    // A dialog changes the settings meanwhile: the device gets them once it is there.
    session.CommObject().Port.SetBaudRate(platform::TBaudRate::br9600);
    gate->Release();
    ASSERT_TRUE(session.OpenMade(5s));
    EXPECT_EQ(made.load(), 1);
    ASSERT_TRUE(session.FinishOpen());
    EXPECT_FALSE(session.Opening());
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.ReceiveThread().Running());
    {
        // The session's threads are using the fake by now, so its fields are read under its mutex.
        std::lock_guard lock(line->mutex);
        // 9600 is the change made while opening, in place of the 115200 from Line; the 7 data bits
        // and the 700 ms write constant are still Line's.
        EXPECT_EQ(line->dcb.BaudRate, 9600u);
        EXPECT_EQ(line->dcb.ByteSize, 7);
        EXPECT_EQ(line->timeouts.WriteTotalTimeoutConstant, 700u);
    }
    session.Close();
}

// Covers the two ways an opening comes to nothing: the factory fails, or the caller closes the
// session while the factory still hangs.
TEST(Opening, AFailedOrGivenUpOpeningLeavesThePortClosed) {
    Timing timing;
    // Shared ownership keeps the fake alive for a worker that is still in the factory after Close.
    // Both blocks use this one line, so the count of 1 below also needs the failed opening to have
    // opened nothing.
    auto line = std::make_shared<testsupport::FakeLine>();
    auto inner = [line](const std::string& name) { return line->Factory()(name); };
    {
        auto gate = std::make_shared<testsupport::OpeningGate>();
        serial::Session session(testsupport::OpeningGate::Factory(gate, inner),
                                platform::SystemClock(), timing.Refs());
        session.BeginOpen(Line("tcp://slow:1"), {});
        gate->Release(false);
        // True means the attempt has ended, not that it succeeded; the worker's failure is thrown
        // as ECom by FinishOpen on this thread.
        ASSERT_TRUE(session.OpenMade(5s));
        try {
            session.FinishOpen();
            ADD_FAILURE() << "no ECom";
        } catch (const serial::ECom& failure) {
            EXPECT_EQ(failure.Text, testsupport::OpeningGate::TimedOut);
        }
        EXPECT_FALSE(session.Opening());
        EXPECT_FALSE(session.IsOpen());
        EXPECT_FALSE(session.ReceiveThread().Running());
    }
    {
        auto gate = std::make_shared<testsupport::OpeningGate>();
        serial::Session session(testsupport::OpeningGate::Factory(gate, inner),
                                platform::SystemClock(), timing.Refs());
        std::atomic<int> made{0};
        session.BeginOpen(Line("tcp://slow:1"), [&] { ++made; });
        // Makes sure the worker is inside the factory, so that Close meets a connect already under
        // way.
        ASSERT_TRUE(gate->WaitArrived(1));
        // Giving up does not wait for the hanging connect.
        const auto start = std::chrono::steady_clock::now();
        session.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_FALSE(session.Opening());
        gate->Release();
        // The device is made after all, and closed again: nobody is told, nothing opens.
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard lock(line->mutex);
            return line->opens == 1;
        }));
        // Gives a late notice time to arrive; checking at once could miss it.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(made.load(), 0);
        EXPECT_FALSE(session.IsOpen());
    }
}

TEST(Opening, AVanishedDeviceIsReopenedWithTheSameSettingsWhenItsLinkIsBack) {
    testsupport::TempFolder folder;
    testsupport::VanishingPort port(folder.Path() / "board");
    Timing timing;
    serial::Session session(platform::OpenSystemDevice, platform::SystemClock(), timing.Refs());
    serial::TKivScomm& comm = session.CommObject();
    ASSERT_TRUE(session.Open(Line(port.Link())));
    platform::DriverState first;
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
    platform::DriverState again;
    ASSERT_TRUE(comm.Port.ReadDriverState(again));
    EXPECT_EQ(again.Dcb.BaudRate, 115200u);
    EXPECT_EQ(again.Dcb.StopBits, uint8_t(platform::TStopBits::Two));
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
        serial::Session session(platform::OpenSystemDevice, platform::SystemClock(), timing.Refs());
        session.Folders.dev = (folder.Path() / "dev").string();
        serial::TKivScomm& comm = session.CommObject();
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
