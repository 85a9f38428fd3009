// Waiting for input without passing every millisecond: the wake flag, a real pseudo-terminal
// and the loopback plug each end a wait for the reason they should, and only then.

#include "platform/LoopbackDevice.h"
#include "platform/TComPort.h"
#include "platform/WakeEvent.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <thread>

using platform::WaitEnd;
using platform::WakeEvent;

TEST(WakeEvent, RaisedFlagEndsTheWaitOnceAndSignalsCoalesce) {
    WakeEvent wake;
    EXPECT_EQ(wake.Wait(0), WaitEnd::TimedOut);
    wake.Signal();
    wake.Signal();
    EXPECT_EQ(wake.Wait(WakeEvent::Forever), WaitEnd::Woken);
    EXPECT_EQ(wake.Wait(5), WaitEnd::TimedOut); // lowered by the wait that saw it
    EXPECT_FALSE(wake.Clear());

    // Raised by another thread while this one waits without a time limit.
    std::thread other([&] { wake.Signal(); });
    EXPECT_EQ(wake.Wait(WakeEvent::Forever), WaitEnd::Woken);
    other.join();
}

TEST(WakeEvent, PortWaitEndsForInputWakeOrTimeOnly) {
    testsupport::PtyPair pty;
    platform::TComPort port;
    port.SetDeviceName(pty.SlavePath());
    WakeEvent wake;
    // Closed: the wait is for the flag alone.
    EXPECT_EQ(port.WaitForInput(wake, 1), WaitEnd::TimedOut);
    port.Open();
    EXPECT_EQ(port.WaitForInput(wake, 10), WaitEnd::TimedOut);
    wake.Signal();
    EXPECT_EQ(port.WaitForInput(wake, WakeEvent::Forever), WaitEnd::Woken);

    std::thread writer([&] { pty.Write("\x01\x02"); });
    EXPECT_EQ(port.WaitForInput(wake, WakeEvent::Forever), WaitEnd::Ready);
    writer.join();
    // Input that waits keeps the wait short until it is read.
    EXPECT_EQ(port.WaitForInput(wake, 1000), WaitEnd::Ready);
    uint8_t in[4] = {};
    EXPECT_EQ(port.Read(in, sizeof in), 2u);
    EXPECT_EQ(port.WaitForInput(wake, 10), WaitEnd::TimedOut);

    // A far end that goes away ends the wait too; the next read tells why.
    pty.CloseMaster();
    EXPECT_EQ(port.WaitForInput(wake, WakeEvent::Forever), WaitEnd::Ready);
}

TEST(WakeEvent, LoopbackWaitFollowsItsQueue) {
    platform::LoopbackDevice loopback;
    WakeEvent wake;
    EXPECT_EQ(loopback.WaitForInput(wake, 5), WaitEnd::TimedOut);
    const uint8_t out[] = {7, 8};
    loopback.Write(out, 2);
    EXPECT_EQ(loopback.WaitForInput(wake, WakeEvent::Forever), WaitEnd::Ready);
    uint8_t in[2] = {};
    loopback.Read(in, 1);
    EXPECT_EQ(loopback.WaitForInput(wake, WakeEvent::Forever), WaitEnd::Ready); // one byte left
    loopback.Read(in, 1);
    EXPECT_EQ(loopback.WaitForInput(wake, 5), WaitEnd::TimedOut);
    loopback.Write(out, 2);
    loopback.Purge(true, false);
    EXPECT_EQ(loopback.WaitForInput(wake, 5), WaitEnd::TimedOut);
}
