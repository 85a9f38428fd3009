// Opening in two steps, on the engine session: a slow device (a network port's connect) is a
// fake held at a gate.

#include "OpeningSupport.h"
#include "engine/Session.h"
#include "support/FakeDevice.h"
#include "support/OpeningGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using namespace openingtest;

// Drives the session through BeginOpen, OpenMade and FinishOpen while the gate decides when the
// device's making may end, so the states in between can be checked without racing the worker.
// FinishOpen returns false while the device is still being made, completes the opening once it is
// there, and throws if making it failed. Close may come at any of these stages.
TEST(Opening, ASlowDeviceIsMadeOnAWorkerAndFinishedOnTheCallersThread) {
    auto gate = std::make_shared<testsupport::OpeningGate>();
    auto line = std::make_shared<testsupport::FakeLine>();
    Timing timing;
    engine::Session session(
        testsupport::OpeningGate::Factory(
            gate, [line](const std::string& name) { return line->Factory()(name); }),
        base::SystemClock(), timing.Refs());
    std::atomic<int> made{0};

    session.BeginOpen(Line("tcp://slow:1"), [&] { ++made; });
    // Without this wait the checks below could pass merely because the worker had not yet reached
    // the factory.
    ASSERT_TRUE(gate->WaitArrived(1));
    EXPECT_TRUE(session.Opening());
    EXPECT_FALSE(session.OpenMade(20ms));
    EXPECT_FALSE(session.FinishOpen());
    // A dialog changes the settings meanwhile: the device gets them once it is there.
    session.Link().Port.SetBaudRate(port::BaudRateChoice::br9600);
    gate->Release();
    ASSERT_TRUE(session.OpenMade(5s));
    // Read straight after OpenMade, so the callback must have run by the time OpenMade reports
    // true.
    EXPECT_EQ(made.load(), 1);
    ASSERT_TRUE(session.FinishOpen());
    EXPECT_FALSE(session.Opening());
    EXPECT_TRUE(session.IsOpen());
    EXPECT_TRUE(session.Receiver().Running());
    {
        std::lock_guard lock(line->mutex);
        // Line() asked for 115200; the later 9600 wins, while the 7 data bits and the 700 ms write
        // constant stay as BeginOpen got them.
        EXPECT_EQ(line->dcb.BaudRate, 9600u);
        EXPECT_EQ(line->dcb.ByteSize, 7);
        EXPECT_EQ(line->timeouts.WriteTotalTimeoutConstant, 700u);
    }
    session.Close();
}

TEST(Opening, AFailedOrGivenUpOpeningLeavesThePortClosed) {
    Timing timing;
    auto line = std::make_shared<testsupport::FakeLine>();
    auto inner = [line](const std::string& name) { return line->Factory()(name); };
    {
        auto gate = std::make_shared<testsupport::OpeningGate>();
        engine::Session session(testsupport::OpeningGate::Factory(gate, inner), base::SystemClock(),
                                timing.Refs());
        session.BeginOpen(Line("tcp://slow:1"), {});
        gate->Release(false);
        // A failed making also counts as made: the error surfaces only in FinishOpen, as an
        // exception on the calling thread.
        ASSERT_TRUE(session.OpenMade(5s));
        try {
            session.FinishOpen();
            ADD_FAILURE() << "no ConnectionError";
        } catch (const engine::ConnectionError& failure) {
            EXPECT_EQ(failure.Text, testsupport::OpeningGate::TimedOut);
        }
        EXPECT_FALSE(session.Opening());
        EXPECT_FALSE(session.IsOpen());
        EXPECT_FALSE(session.Receiver().Running());
    }
    {
        auto gate = std::make_shared<testsupport::OpeningGate>();
        engine::Session session(testsupport::OpeningGate::Factory(gate, inner), base::SystemClock(),
                                timing.Refs());
        std::atomic<int> made{0};
        session.BeginOpen(Line("tcp://slow:1"), [&] { ++made; });
        ASSERT_TRUE(gate->WaitArrived(1));
        // Giving up does not wait for the hanging connect.
        const auto start = std::chrono::steady_clock::now();
        // The gate is still shut here, so a Close that joined the worker would hang.
        session.Close();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_FALSE(session.Opening());
        gate->Release();
        // The device is made after all, and closed again: nobody is told, nothing opens.
        ASSERT_TRUE(Eventually([&] {
            std::lock_guard lock(line->mutex);
            // Both blocks share this line, so the count of 1 relies on the failed opening above
            // never having reached it.
            return line->opens == 1;
        }));
        // Leaves a late callback time to show itself before the count is checked.
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(made.load(), 0);
        EXPECT_FALSE(session.IsOpen());
    }
}
