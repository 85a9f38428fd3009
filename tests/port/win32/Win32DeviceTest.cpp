// The Win32 serial device: how our device state and open failures map to the Win32 ones, and,
// on two COM ports joined like a cable (OMBRIXA_TEST_PORTS="COM5,COM6", which test.sh maps to a
// socat pseudo-terminal pair under wine), bytes both ways, the state and time-outs the driver
// keeps, an exclusive open and the engine's received line.

#include "engine/Session.h"
#include "port/SerialTypes.h"
#include "port/WakeEvent.h"
#include "port/win32/Win32SerialDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using port::DeviceControlBlock;
using port::SerialDevice;
namespace win32 = port::win32;

TEST(Win32Device, EveryStateFieldSurvivesTheWin32Structure) {
    DeviceControlBlock dcb;
    dcb.BaudRate = 123456;
    dcb.fParity = true;
    dcb.fOutxCtsFlow = true;
    dcb.fOutxDsrFlow = true;
    dcb.fDtrControl = port::DtrMode::Handshake;
    dcb.fDsrSensitivity = true;
    dcb.fTXContinueOnXoff = true;
    dcb.fOutX = true;
    dcb.fInX = true;
    dcb.fErrorChar = true;
    dcb.fNull = true;
    dcb.fRtsControl = port::RtsMode::Toggle;
    dcb.fAbortOnError = true;
    dcb.XonLim = 11;
    dcb.XoffLim = 22;
    dcb.ByteSize = 7;
    dcb.Parity = uint8_t(port::ParityMode::Space);
    dcb.StopBits = uint8_t(port::StopBitCount::OneAndHalf);
    dcb.XonChar = 0xF1;
    dcb.XoffChar = 0xF3;
    dcb.ErrorChar = '?';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = '\n';
    const DCB state = win32::ToWin32(dcb);
    EXPECT_EQ(state.DCBlength, sizeof(DCB));
    EXPECT_EQ(state.fDtrControl, DWORD(DTR_CONTROL_HANDSHAKE));
    EXPECT_EQ(state.fRtsControl, DWORD(RTS_CONTROL_TOGGLE));
    EXPECT_EQ(state.Parity, SPACEPARITY);
    EXPECT_EQ(state.StopBits, ONE5STOPBITS);
    // The flag word of the Win32 structure, bit for bit the one the driver report shows.
    uint32_t flags = 0;
    std::memcpy(&flags, reinterpret_cast<const char*>(&state.BaudRate) + sizeof state.BaudRate,
                sizeof flags);
    EXPECT_EQ(flags, dcb.Flags());
    DeviceControlBlock back = win32::FromWin32(state);
    back.DCBlength = dcb.DCBlength;
    EXPECT_EQ(back, dcb);
}

TEST(Win32Device, OpenFailuresCarryTheirKind) {
    using port::FailureKind;
    const struct {
        DWORD error;
        FailureKind kind;
        const char* message;
    } cases[] = {
        {ERROR_ACCESS_DENIED, FailureKind::InUse, port::InUseMessage},
        {ERROR_SHARING_VIOLATION, FailureKind::InUse, port::InUseMessage},
        {ERROR_FILE_NOT_FOUND, FailureKind::Missing, port::NoSuchDeviceMessage},
        {ERROR_PATH_NOT_FOUND, FailureKind::Missing, port::NoSuchDeviceMessage},
    };
    for (const auto& c : cases) {
        const port::SerialError failure = win32::OpenFailure(c.error);
        EXPECT_EQ(failure.Kind(), c.kind) << c.error;
        EXPECT_STREQ(failure.what(), c.message) << c.error;
    }
    // Any other failure is told in the system's words.
    const port::SerialError other = win32::OpenFailure(ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(other.Kind(), FailureKind::Other);
    EXPECT_TRUE(std::string(other.what()).starts_with("Unable to open com port: ")) << other.what();
}

TEST(Win32Device, PortNamesOpenThroughTheDeviceNamespace) {
    EXPECT_EQ(win32::DevicePath("COM5"), L"\\\\.\\COM5");
    EXPECT_EQ(win32::DevicePath("COM12"), L"\\\\.\\COM12");
    EXPECT_EQ(win32::DevicePath("\\\\.\\COM3"), L"\\\\.\\COM3");
}

TEST(Win32Device, AMissingPortIsReportedAsNoSuchDevice) {
    try {
        port::OpenSystemDevice("COM237");
        FAIL() << "COM237 opened";
    } catch (const port::SerialError& error) {
        EXPECT_EQ(error.Kind(), port::FailureKind::Missing);
        EXPECT_STREQ(error.what(), port::NoSuchDeviceMessage);
    }
}

// Two COM ports joined like a cable, from OMBRIXA_TEST_PORTS; the tests skip without them.
class Win32Link : public ::testing::Test {
protected:
    void SetUp() override {
        const char* ports = std::getenv("OMBRIXA_TEST_PORTS");
        const std::string list = ports ? ports : "";
        const size_t comma = list.find(',');
        if (comma == std::string::npos) {
            GTEST_SKIP() << "OMBRIXA_TEST_PORTS names no pair of COM ports";
        }
        first_ = list.substr(0, comma);
        second_ = list.substr(comma + 1);
    }

    static void Configure(SerialDevice& device) {
        DeviceControlBlock dcb;
        dcb.BaudRate = 115200;
        ASSERT_TRUE(device.SetState(dcb));
        ASSERT_TRUE(device.SetTimeouts({20, 0, 0, 100, 1000}));
    }

    // Reads until `count` bytes came or two seconds passed, the way the receive thread does.
    static std::string ReadSome(SerialDevice& device, size_t count) {
        std::string got;
        for (auto end = std::chrono::steady_clock::now() + 2s;
             got.size() < count && std::chrono::steady_clock::now() < end;) {
            uint32_t waiting = 0;
            if (device.BytesWaiting(waiting) && waiting != 0) {
                uint8_t buffer[256];
                const size_t n = device.Read(buffer, std::min<size_t>(waiting, sizeof buffer));
                got.append(reinterpret_cast<char*>(buffer), n);
            } else {
                std::this_thread::sleep_for(1ms);
            }
        }
        return got;
    }

    std::string first_, second_;
};

TEST_F(Win32Link, BytesGoBothWaysAndTheDriverKeepsStateAndTimeouts) {
    auto a = port::OpenSystemDevice(first_);
    auto b = port::OpenSystemDevice(second_);
    Configure(*a);
    Configure(*b);

    DeviceControlBlock state;
    ASSERT_TRUE(a->GetState(state));
    EXPECT_EQ(state.BaudRate, 115200u);
    EXPECT_EQ(state.ByteSize, 8);
    EXPECT_EQ(state.Parity, 0);
    port::CommTimeouts timeouts;
    ASSERT_TRUE(a->GetTimeouts(timeouts));
    EXPECT_EQ(timeouts, (port::CommTimeouts{20, 0, 0, 100, 1000}));

    const std::string hello = "hello\x00\xff\r\n";
    const std::string world(1000, '\x55');
    EXPECT_EQ(a->Write(reinterpret_cast<const uint8_t*>(hello.data()), hello.size()), hello.size());
    EXPECT_EQ(ReadSome(*b, hello.size()), hello);
    EXPECT_EQ(b->Write(reinterpret_cast<const uint8_t*>(world.data()), world.size()), world.size());
    EXPECT_EQ(ReadSome(*a, world.size()), world);
    EXPECT_FALSE(a->Lost());

    // Nothing waits now: a read finds nothing and does not wait for more.
    uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(a->Read(&byte, 1), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// The driver report's state: every member and flag as the driver holds it, beside what was
// asked for.
TEST_F(Win32Link, TheDriverStateIsTheSystemsOwnBesideWhatWasAskedFor) {
    auto a = port::OpenSystemDevice(first_);
    Configure(*a);
    port::DriverState state;
    ASSERT_TRUE(a->ReadDriverState(state));
    for (unsigned m = 0; m < unsigned(port::DcbMember::Count); ++m) {
        EXPECT_TRUE(state.FromSystem(port::DcbMember(m))) << m;
    }
    EXPECT_EQ(state.FlagBitsFromSystem & 0x7FFFu, 0x7FFFu);
    EXPECT_EQ(state.Requested.BaudRate, 115200u);
    EXPECT_EQ(state.Dcb.BaudRate, 115200u);
    EXPECT_EQ(state.Dcb.ByteSize, 8);
    EXPECT_EQ(state.Timeouts, (port::CommTimeouts{20, 0, 0, 100, 1000}));
    EXPECT_FALSE(state.TimeoutsFromSystem);
}

TEST_F(Win32Link, ASecondOpenOfAPortInUseIsRefusedAsInUse) {
    auto first = port::OpenSystemDevice(first_);
    try {
        port::OpenSystemDevice(first_);
        FAIL() << first_ << " opened twice";
    } catch (const port::SerialError& error) {
        EXPECT_EQ(error.Kind(), port::FailureKind::InUse);
        EXPECT_STREQ(error.what(), port::InUseMessage);
    }
}

// The receive thread's wait: for bytes from the far end (Ready, also for bytes that came before
// the wait began), for the wake flag (Woken), else for the time (TimedOut). No time is asserted:
// the waits have limits only so that a wait that never ends fails the test instead of hanging it.
TEST_F(Win32Link, TheWaitForInputEndsForBytesOrTheWakeFlag) {
    auto a = port::OpenSystemDevice(first_);
    auto b = port::OpenSystemDevice(second_);
    Configure(*a);
    Configure(*b);
    port::WakeEvent wake;
    using port::WaitEnd;
    EXPECT_EQ(a->WaitForInput(wake, 10), WaitEnd::TimedOut);

    wake.Signal();
    EXPECT_EQ(a->WaitForInput(wake, 5000), WaitEnd::Woken);
    EXPECT_FALSE(wake.Clear()); // the wait lowered the flag

    // Bytes written while the wait is under way (its event wait pending from the last call).
    std::thread writer([&] {
        std::this_thread::sleep_for(50ms);
        const uint8_t bytes[] = {1, 2, 3};
        b->Write(bytes, 3);
    });
    EXPECT_EQ(a->WaitForInput(wake, 5000), WaitEnd::Ready);
    writer.join();
    EXPECT_EQ(ReadSome(*a, 3), "\x01\x02\x03");

    // Bytes that came before the wait: Ready at once, and again until they are read.
    const uint8_t more[] = {4, 5};
    ASSERT_EQ(b->Write(more, 2), 2u);
    for (auto end = std::chrono::steady_clock::now() + 2s;
         std::chrono::steady_clock::now() < end;) {
        uint32_t waiting = 0;
        if (a->BytesWaiting(waiting) && waiting == 2) {
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(a->WaitForInput(wake, 5000), WaitEnd::Ready);
    EXPECT_EQ(a->WaitForInput(wake, 5000), WaitEnd::Ready);
    EXPECT_EQ(ReadSome(*a, 2), "\x04\x05");
    EXPECT_EQ(a->WaitForInput(wake, 10), WaitEnd::TimedOut);

    // Woken from another thread while the wait has no end.
    std::thread waker([&] {
        std::this_thread::sleep_for(50ms);
        wake.Signal();
    });
    EXPECT_EQ(a->WaitForInput(wake, port::WakeEvent::Forever), WaitEnd::Woken);
    waker.join();
}

TEST_F(Win32Link, TheEngineGathersBytesFromTheFarEndIntoOneReceivedLine) {
    uint32_t interval = 20, multiplier = 0, constant = 0;
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {interval, multiplier, constant});
    port::LineSettings settings;
    settings.DeviceName = first_;
    ASSERT_TRUE(session.Open(settings));
    auto other = port::OpenSystemDevice(second_);
    Configure(*other);
    const uint8_t bytes[] = {1, 2, 3};
    ASSERT_EQ(other->Write(bytes, 3), 3u);
    std::vector<engine::TrafficLine> lines;
    for (auto end = std::chrono::steady_clock::now() + 3s;
         lines.empty() && std::chrono::steady_clock::now() < end;) {
        session.Link().TakeLines(lines);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].Received());
    EXPECT_EQ(lines[0].Data.Text(), "01 02 03");

    // And the other way: a sent text reaches the far end as bytes.
    session.Link().SendText("0A 0B");
    EXPECT_EQ(ReadSome(*other, 2), "\x0a\x0b");
    session.Close();
}

} // namespace
