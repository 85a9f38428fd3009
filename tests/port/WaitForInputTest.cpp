// A real pseudo-terminal's wait for input ends for input, the wake flag, a far end that went
// away, or the time, and only then.

#include "port/SerialPort.h"
#include "port/WakeEvent.h"
#include "support/PtyPair.h"

#include <gtest/gtest.h>

#include <thread>

using port::WaitEnd;
using port::WakeEvent;

TEST(WakeEvent, PortWaitEndsForInputWakeOrTimeOnly) {
    testsupport::PtyPair pty;
    port::SerialPort port;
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
