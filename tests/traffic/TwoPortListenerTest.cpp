// The window's listener on two fake devices: each port's lines reach the window's connection in
// their own direction and are counted there once their hold is over, a line waits while that
// queue is held elsewhere, closing hands over what is still held, and a device that goes away
// is named.
#include "traffic/TwoPortListener.h"

#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Eventually;

namespace {

struct ListenerOnFakes {
    testsupport::FakeClock clock;
    testsupport::FakeTimerFactory timers;
    testsupport::FakeLine first, second;
    uint32_t readInterval = 10, readMultiplier = 0, readConstant = 0;
    engine::SendQueue queue;
    engine::Connection sink{queue};
    traffic::TwoPortListener listener{
        [this](const std::string& name) { return (name == "A" ? first : second).Factory()(name); },
        clock,
        {readInterval, readMultiplier, readConstant},
        timers,
        sink};
    ListenerOnFakes() {
        port::LineSettings line;
        line.DeviceName = "A";
        EXPECT_TRUE(listener.Open(line, "B"));
    }
    testsupport::FakeTimer& Timer() { return *timers.created.at(0); }
    // Feeds a port and takes the news until the listener holds its line (its timer then waits
    // for the line's hold to end).
    void FeedAndTake(testsupport::FakeLine& port, const std::string& bytes) {
        port.Feed(bytes);
        EXPECT_TRUE(Eventually([&] {
            listener.TakeNews();
            return Timer().enabled;
        }));
    }
    // What the connection holds for the view pump: "R:01 T:02 03".
    std::string Queued() {
        std::vector<engine::TrafficLine> lines;
        sink.TakeLines(lines);
        std::string out;
        for (const engine::TrafficLine& line : lines) {
            out += (out.empty() ? "" : " ") + std::string(line.Received() ? "R:" : "T:") +
                   line.Data.Text();
        }
        return out;
    }
};

} // namespace

TEST(TwoPortListener, LinesReachTheConnectionOnceDueAndWaitWhileItsQueueIsHeld) {
    ListenerOnFakes f;
    f.FeedAndTake(f.first, "\x01");
    EXPECT_EQ(f.Queued(), "");
    ASSERT_TRUE(f.Timer().enabled);

    f.clock.Advance(engine::ListenHold(f.readInterval));
    {
        auto held = f.sink.HoldLineQueue();
        f.Timer().Fire(); // due, but the queue cannot be had
    }
    EXPECT_EQ(f.sink.RxCount.load(), 0u);
    ASSERT_TRUE(f.Timer().enabled);
    f.Timer().Fire();
    EXPECT_EQ(f.Queued(), "R:01");
    EXPECT_EQ(f.sink.RxCount.load(), 1u);
    EXPECT_FALSE(f.Timer().enabled);

    // Closing hands over the second port's line before its hold is over, as a sent line.
    f.FeedAndTake(f.second, "\x02\x03");
    f.listener.Close();
    EXPECT_EQ(f.Queued(), "T:02 03");
    EXPECT_EQ(f.sink.TxCount.load(), 2u);
    EXPECT_FALSE(f.listener.IsOpen());
}

TEST(TwoPortListener, TheDeviceThatGoesAwayIsNamed) {
    for (const bool secondGoes : {false, true}) {
        ListenerOnFakes f;
        EXPECT_EQ(f.listener.LostSession(), nullptr);
        (secondGoes ? f.second : f.first).SetLost();
        const engine::Session& gone = secondGoes ? f.listener.Second() : f.listener.First();
        EXPECT_TRUE(Eventually([&] { return f.listener.LostSession() == &gone; }));
    }
}
