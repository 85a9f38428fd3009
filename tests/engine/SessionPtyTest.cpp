// The engine session on a real pseudo-terminal: a write the device does not take, as the
// session sees it while sending and when closing.

#include "engine/Session.h"
#include "support/PtyPair.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A session on a real pseudo-terminal whose far end reads nothing until the test says so, with
// one text queued that is larger than the terminal holds: its write waits for the far end.
class SessionOnAPty : public ::testing::Test {
protected:
    void OpenWithABlockedWrite() {
        port::LineSettings settings;
        settings.DeviceName = pty.SlavePath();
        ASSERT_TRUE(session.Open(settings));
        session.Link().SendText(text::BytesToHexPairs(bytes));
        for (int wait = 0; wait < 500 && session.Queue().Size() != 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(session.Queue().Size(), 0u); // taken: the write is under way
    }

    testsupport::PtyPair pty;
    uint32_t interval = 20, multiplier = 0, constant = 0;
    engine::Session session{
        port::OpenSystemDevice, base::SystemClock(), {interval, multiplier, constant}};
    const std::string bytes = std::string(40000, '\x55');
};

} // namespace

TEST_F(SessionOnAPty, SendingFinishedNeverWaitsAndSaysTrueOnceTheLastWriteIsOut) {
    using namespace std::chrono_literals;
    OpenWithABlockedWrite();
    for (int ask = 0; ask < 3; ++ask) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(session.SendingFinished());
        EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms); // it answered, not waited
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(pty.Read(bytes.size(), 10s), bytes);
    bool finished = false;
    for (int wait = 0; wait < 250 && !finished; ++wait) {
        finished = session.SendingFinished();
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(finished);
    EXPECT_FALSE(session.Sender().Running());
}

TEST_F(SessionOnAPty, CloseNowEndsAWriteTheDeviceDoesNotTakeAndFreesThePort) {
    using namespace std::chrono_literals;
    OpenWithABlockedWrite();
    const auto start = std::chrono::steady_clock::now();
    session.CloseNow();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(session.IsOpen());
    EXPECT_FALSE(session.Sender().Running());
    port::LineSettings settings;
    settings.DeviceName = pty.SlavePath();
    EXPECT_TRUE(session.Open(settings));
}
