// Waiting without passing every millisecond: the wake flag and the loopback plug end a wait for
// the reason they should, and only then. (A real port's wait: WaitForInputTest.cpp on POSIX
// systems, win32/Win32DeviceTest.cpp on Windows.)

#include "port/WakeEvent.h"
#include "port/LoopbackDevice.h"

#include <gtest/gtest.h>

#include <thread>

using port::WaitEnd;
using port::WakeEvent;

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

TEST(WakeEvent, LoopbackWaitFollowsItsQueue) {
    port::LoopbackDevice loopback;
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
