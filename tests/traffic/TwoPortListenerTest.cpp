// The window's listener on two fake devices: the ports open in two steps, each port's lines
// reach the window's connection in their own direction and are counted there once their hold is
// over, a line waits while that queue is held elsewhere, closing hands over what is still held,
// and a device that goes away is named.
#include "traffic/TwoPortListener.h"

#include "support/Eventually.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeTimer.h"
#include "support/OpeningGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using testsupport::Eventually;

namespace {

// The two ports are "A" and "B". With a gate, B's opening waits there (as a slow network port's
// connect) and A's opening fails when firstFails.
struct ListenerOnFakes {
    testsupport::FakeClock clock;
    testsupport::FakeTimerFactory timers;
    testsupport::FakeLine first, second;
    uint32_t readInterval = 10, readMultiplier = 0, readConstant = 0;
    engine::SendQueue queue;
    engine::Connection sink{queue};
    std::shared_ptr<testsupport::OpeningGate> gate;
    bool firstFails = false;
    traffic::TwoPortListener listener{[this](const std::string& name) {
                                          if (name == "A" && firstFails)
                                              throw port::SerialError("A is not there.");
                                          if (name == "A")
                                              return first.Factory()(name);
                                          return gate ? testsupport::OpeningGate::Factory(
                                                            gate, second.Factory())(name)
                                                      : second.Factory()(name);
                                      },
                                      clock,
                                      {readInterval, readMultiplier, readConstant},
                                      timers,
                                      sink};
    ListenerOnFakes() {
        BeginOpen();
        EXPECT_TRUE(listener.OpenMade(std::chrono::seconds(5)));
        EXPECT_EQ(listener.FinishOpen(), traffic::TwoPortListener::OpenStep::Open);
    }
    explicit ListenerOnFakes(std::shared_ptr<testsupport::OpeningGate> slowSecond, bool failFirst)
        : gate(std::move(slowSecond)), firstFails(failFirst) {
        BeginOpen();
    }
    void BeginOpen() {
        port::LineSettings line;
        line.DeviceName = "A";
        listener.BeginOpen(line, "B", [] {});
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

// The first port runs while the second's device is still being made; what it reads meanwhile is
// not listened traffic. A failed opening names its port and leaves both closed.
TEST(TwoPortListener, OpensInTwoStepsAndAFailedOpeningClosesBothPorts) {
    using OpenStep = traffic::TwoPortListener::OpenStep;
    const struct {
        const char* name;
        bool firstFails, secondOpens;
    } cases[] = {{"both open", false, true},
                 {"the second fails", false, false},
                 {"the first fails", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<testsupport::OpeningGate>();
        ListenerOnFakes f(gate, c.firstFails);
        ASSERT_TRUE(gate->WaitArrived(1));
        EXPECT_TRUE(f.listener.Opening());
        EXPECT_FALSE(f.listener.OpenMade());
        if (c.firstFails) {
            ASSERT_TRUE(Eventually([&] {
                try {
                    f.listener.FinishOpen();
                } catch (const engine::ConnectionError& failure) {
                    EXPECT_EQ(failure.Text, "A is not there.");
                    return true;
                }
                return false;
            }));
            EXPECT_EQ(f.listener.OpeningName(), "A");
            EXPECT_FALSE(f.listener.Opening());
            EXPECT_FALSE(f.listener.First().IsOpen());
            // The given-up worker outlives the fakes: it must fail without reaching them.
            gate->Release(false);
            continue;
        }
        ASSERT_TRUE(Eventually([&] {
            return f.listener.FinishOpen() == OpenStep::Waiting && f.listener.First().IsOpen();
        }));
        f.first.Feed("\x01");
        ASSERT_TRUE(Eventually([&] { return f.listener.First().Status().RxCount == 1; }));
        f.listener.TakeNews();
        gate->Release(c.secondOpens);
        ASSERT_TRUE(f.listener.OpenMade(std::chrono::seconds(5)));
        if (!c.secondOpens) {
            EXPECT_THROW(f.listener.FinishOpen(), engine::ConnectionError);
            EXPECT_EQ(f.listener.OpeningName(), "B");
            EXPECT_FALSE(f.listener.Opening());
            EXPECT_FALSE(f.listener.First().IsOpen());
            EXPECT_FALSE(f.listener.Second().IsOpen());
            continue;
        }
        ASSERT_EQ(f.listener.FinishOpen(), OpenStep::Open);
        EXPECT_FALSE(f.listener.Opening());
        f.FeedAndTake(f.first, "\x02");
        f.clock.Advance(engine::ListenHold(f.readInterval));
        f.Timer().Fire();
        EXPECT_EQ(f.Queued(), "R:02");
    }
}
