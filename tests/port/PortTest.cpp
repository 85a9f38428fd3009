// The port component on real pseudo-terminals and on the loopback device.
#include "engine/Connection.h"
#include "port/SerialPort.h"
#include "port/posix/PosixSerialDevice.h"
#include "support/PtyPair.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using engine::ConnectionError;
using port::SerialPort;

namespace {

bool WaitForBytes(SerialPort& port, uint32_t count) {
    uint32_t waiting = 0;
    for (int i = 0; i < 1000 && waiting < count; ++i) {
        if (!port.BytesWaiting(waiting)) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return waiting >= count;
}

std::string OpenText(engine::Connection& comm, const std::string& path) {
    comm.Port.SetDeviceName(path);
    try {
        comm.OpenPort();
    } catch (const ConnectionError& error) {
        return error.Text;
    }
    return "";
}

} // namespace

TEST(Port, OpenFailuresGiveTheEngineTexts) {
    testsupport::PtyPair pty;
    engine::SendQueue queue;
    engine::Connection first(queue);
    engine::Connection second(queue);
    EXPECT_EQ(OpenText(first, "/dev/ombrixa-no-such-port"), engine::TextPortMissing);
    EXPECT_EQ(OpenText(first, pty.SlavePath()), "");
    // Held by another open (root ignores TIOCEXCL: the lock decides).
    EXPECT_EQ(OpenText(second, pty.SlavePath()), engine::TextPortInUse);
    // Opening twice leaves the first opening in place.
    EXPECT_EQ(OpenText(first, pty.SlavePath()), "");
    EXPECT_TRUE(first.Port.Connected());
    EXPECT_EQ(OpenText(second, pty.SlavePath()), engine::TextPortInUse);
    first.ClosePort();
    EXPECT_EQ(OpenText(second, pty.SlavePath()), "");
    // Not a terminal: the component's own message, shown unchanged.
    engine::Connection third(queue);
    std::string text = OpenText(third, "/dev/null");
    EXPECT_NE(text.find("not a serial port"), std::string::npos) << text;
}

TEST(Port, OpenFailuresCarryTheirKindAndTheSystemsWords) {
    using port::FailureKind;
    const struct {
        int error;
        FailureKind kind;
        const char* message;
    } cases[] = {
        {EBUSY, FailureKind::InUse, port::InUseMessage},
        {EWOULDBLOCK, FailureKind::InUse, port::InUseMessage},
        {ENOENT, FailureKind::Missing, port::NoSuchDeviceMessage},
        {ENXIO, FailureKind::Missing, port::NoSuchDeviceMessage},
        {EACCES, FailureKind::NoPermission, "Permission denied: this user may not open the port."},
        {ENOTTY, FailureKind::NotSerialPort, port::NotSerialMessage},
        // Anything else keeps the system's words and its name for the error, digits and all.
        {EIO, FailureKind::Other, "Unable to open com port: Input/output error (EIO)."},
        {EL2HLT, FailureKind::Other, "Unable to open com port: Level 2 halted (EL2HLT)."},
    };
    for (const auto& c : cases) {
        const port::SerialError failure = port::posix::OpenFailure(c.error, "beside");
        EXPECT_EQ(failure.Kind(), c.kind) << c.error;
        EXPECT_STREQ(failure.what(), c.message) << c.error;
        // What to do about a refusal travels beside the message (see OpenAdviceTest).
        EXPECT_EQ(failure.Detail(), "beside") << c.error;
    }
}

TEST(Port, LineSettingsReachTheDevice) {
    testsupport::PtyPair pty;
    struct Case {
        port::BaudRateChoice rate;
        uint32_t custom;
        port::ParityMode parity;
        uint8_t dataBits;
        port::StopBitCount stopBits;
        uint32_t expectedRate;
        speed_t shownToOthers; // the rate's code for programs reading it; 0 for a rate without one
    };
    using port::BaudRateChoice;
    using port::ParityMode;
    using port::StopBitCount;
    const std::vector<Case> cases = {
        {BaudRateChoice::br9600, 0, ParityMode::None, 8, StopBitCount::One, 9600, B9600},
        {BaudRateChoice::Custom, 50, ParityMode::Even, 7, StopBitCount::Two, 50, B50},
        {BaudRateChoice::br14400, 0, ParityMode::Mark, 8, StopBitCount::One, 14400, 0},
        {BaudRateChoice::br256000, 0, ParityMode::Space, 5, StopBitCount::OneAndHalf, 256000, 0},
        {BaudRateChoice::Custom, 31250, ParityMode::Odd, 6, StopBitCount::One, 31250, 0},
        {BaudRateChoice::br115200, 0, ParityMode::None, 8, StopBitCount::One, 115200, B115200},
    };
    for (const auto& c : cases) {
        SerialPort port;
        port.SetDeviceName(pty.SlavePath());
        port.SetBaudRate(c.rate);
        port.SetCustomBaudRate(c.custom);
        port.SetParity(c.parity);
        port.SetDataBits(c.dataBits);
        port.SetStopBits(c.stopBits);
        port.SetXonXoffOut(true);
        port.SetXonChar(0x11);
        port.SetXoffChar(0x93);
        port.Open();
        port::DeviceControlBlock dcb;
        ASSERT_TRUE(port.GetCommState(dcb));
        // A pty keeps the rate and stop bits but always reports 8 bits without parity.
        EXPECT_EQ(dcb.BaudRate, c.expectedRate);
        EXPECT_EQ(dcb.StopBits, static_cast<uint8_t>(c.stopBits));
        EXPECT_TRUE(dcb.fOutX);
        EXPECT_FALSE(dcb.fInX);
        EXPECT_EQ(dcb.XoffChar, 0x93);
        if (c.shownToOthers != 0) { // as stty and other programs read it
            termios shown{};
            ASSERT_EQ(::tcgetattr(pty.SlaveKeeper(), &shown), 0);
            EXPECT_EQ(::cfgetospeed(&shown), c.shownToOthers);
        }
        // A change while open reaches the device at once.
        port.SetXonXoffOut(false);
        ASSERT_TRUE(port.GetCommState(dcb));
        EXPECT_FALSE(dcb.fOutX);
    }
}

TEST(Port, EveryFrameFormatSurvivesTheTermiosMapping) {
    using port::ParityMode;
    for (ParityMode parity : {ParityMode::None, ParityMode::Odd, ParityMode::Even, ParityMode::Mark,
                              ParityMode::Space}) {
        for (uint8_t bits = 5; bits <= 8; ++bits) {
            for (uint8_t stop = 0; stop <= 2; ++stop) {
                port::DeviceControlBlock dcb;
                dcb.Parity = static_cast<uint8_t>(parity);
                dcb.fParity = parity != ParityMode::None;
                dcb.ByteSize = bits;
                dcb.StopBits = stop;
                dcb.BaudRate = 50u + bits * 1000u;
                dcb.fInX = stop == 1;
                dcb.fOutX = bits == 7;
                dcb.XonChar = bits;
                dcb.XoffChar = stop;
                EXPECT_EQ(port::posix::ThroughTermios(dcb), dcb)
                    << int(parity) << " " << int(bits) << " " << int(stop);
            }
        }
    }
}

TEST(Port, BaudListTexts) {
    EXPECT_EQ(SerialPort::BaudRateFromText("Custom"), port::BaudRateChoice::Custom);
    EXPECT_EQ(SerialPort::BaudRateFromText("115200"), port::BaudRateChoice::br115200);
    EXPECT_EQ(SerialPort::BaudRateFromText("12345"), port::BaudRateChoice::br9600);
    SerialPort port;
    for (size_t i = 1; i < SerialPort::BaudRateTexts().size(); ++i) {
        port.SetBaudRate(static_cast<port::BaudRateChoice>(i));
        EXPECT_EQ(std::to_string(port.BaudRateValue()), SerialPort::BaudRateTexts()[i]);
    }
}

TEST(Port, PseudoTerminalHasNoModemLinesAndSaysSoQuietly) {
    testsupport::PtyPair pty;
    SerialPort port;
    port.SetDeviceName(pty.SlavePath());
    port.Open();
    uint32_t status = 0;
    EXPECT_EQ(port.ModemStatus(status), port::ModemReport::NotReported);
    EXPECT_NO_THROW(port.SetDtrControl(port::DtrMode::Disable));
    uint32_t waiting = 99;
    EXPECT_TRUE(port.BytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);
}

TEST(Port, VanishedDeviceIsLostNotSpinning) {
    testsupport::PtyPair pty;
    SerialPort port;
    port.SetDeviceName(pty.SlavePath());
    port.Open();
    pty.Write("ab");
    uint32_t waiting = 0;
    for (int i = 0; i < 100 && waiting < 2; ++i) {
        port.BytesWaiting(waiting);
        std::this_thread::sleep_for(1ms);
    }
    uint8_t buffer[8];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 2u);
    EXPECT_FALSE(port.Lost());
    pty.CloseMaster();
    EXPECT_FALSE(port.BytesWaiting(waiting));
    EXPECT_TRUE(port.Lost());
    EXPECT_THROW(port.Read(buffer, sizeof buffer), port::SerialError);
    EXPECT_THROW(port.Write(buffer, 1), port::SerialError);
    port.Close();
    EXPECT_FALSE(port.Connected());
}

// Reads never wait, so a read that finds nothing is "no bytes now", also right after FIONREAD
// reported some: another reader of the same device (a service probing new ports, a second
// terminal) may have taken them in between.
TEST(Port, BytesTakenByAnotherReaderAreNotAHangUp) {
    testsupport::PtyPair pty;
    SerialPort port;
    port.SetDeviceName(pty.SlavePath());
    port.Open();
    uint8_t buffer[8];
    for (int round = 0; round < 2; ++round) {
        pty.Write("abc");
        ASSERT_TRUE(WaitForBytes(port, 3));
        ASSERT_EQ(::read(pty.SlaveKeeper(), buffer, sizeof buffer), 3);
        EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
        EXPECT_FALSE(port.Lost());
    }
    pty.Write("d");
    ASSERT_TRUE(WaitForBytes(port, 1));
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 1u);
    EXPECT_EQ(buffer[0], 'd');
    // A far end that goes away is still noticed by a read that finds nothing.
    pty.CloseMaster();
    EXPECT_THROW(port.Read(buffer, sizeof buffer), port::SerialError);
    EXPECT_TRUE(port.Lost());
}

// The port is left as it was found: closing (or the component going away at program end) puts
// back the terminal settings the device had before the open, cooked mode and waiting reads
// included, whatever the port was set to meanwhile.
TEST(Port, ClosingPutsTheTerminalSettingsBack) {
    testsupport::PtyPair pty;
    // Found in cooked mode at 9600 baud, as a shell leaves a terminal.
    const int tty = pty.SlaveKeeper();
    termios before{};
    ASSERT_EQ(::tcgetattr(tty, &before), 0);
    before.c_lflag |= ICANON | ECHO | ISIG;
    before.c_iflag |= ICRNL;
    before.c_cc[VMIN] = 1;
    ::cfsetspeed(&before, B9600);
    ASSERT_EQ(::tcsetattr(tty, TCSANOW, &before), 0);
    ASSERT_EQ(::tcgetattr(tty, &before), 0);
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "component destroyed" : "Close");
        auto port = std::make_unique<SerialPort>();
        port->SetDeviceName(pty.SlavePath());
        port->SetBaudRate(port::BaudRateChoice::br115200);
        port->SetParity(port::ParityMode::Even);
        port->Open();
        port->SetXonXoffIn(true);
        termios open{};
        ASSERT_EQ(::tcgetattr(tty, &open), 0);
        EXPECT_EQ(open.c_lflag & ICANON, 0u);
        EXPECT_EQ(open.c_cc[VMIN], 0);
        if (destroy) {
            port.reset();
        } else {
            port->Close();
        }
        termios after{};
        ASSERT_EQ(::tcgetattr(tty, &after), 0);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof before.c_cc), 0);
        EXPECT_EQ(::cfgetospeed(&after), ::cfgetospeed(&before));
    }
}

TEST(Port, WriteEndsAtItsTimeoutOrWhenThePortCloses) {
    testsupport::PtyPair pty;
    SerialPort port;
    port.SetDeviceName(pty.SlavePath());
    port.SetTimeouts({20, 0, 0, 0, 50});
    port.Open();
    // Nobody reads the far end: the pty fills up and the time-out ends the write.
    std::string big(1 << 20, 'x');
    size_t written = port.Write(reinterpret_cast<const uint8_t*>(big.data()), big.size());
    EXPECT_LT(written, big.size());

    // Without time-outs only the close ends it.
    port.SetCommTimeouts({20, 0, 0, 0, 0});
    std::exception_ptr failure;
    std::thread writer([&] {
        try {
            port.Write(reinterpret_cast<const uint8_t*>(big.data()), big.size());
        } catch (...) {
            failure = std::current_exception();
        }
    });
    std::this_thread::sleep_for(50ms);
    port.Close();
    writer.join();
    EXPECT_TRUE(failure != nullptr);
}

TEST(Port, LoopbackEchoesAndWiresTheModemLines) {
    SerialPort port;
    port.SetDeviceName(port::LoopbackDeviceName);
    port.SetRtsControl(port::RtsMode::Disable);
    port.Open();
    const uint8_t out[] = {1, 2, 3};
    EXPECT_EQ(port.Write(out, 3), 3u);
    uint32_t waiting = 0;
    ASSERT_TRUE(port.BytesWaiting(waiting));
    EXPECT_EQ(waiting, 3u);
    uint8_t in[8] = {};
    EXPECT_EQ(port.Read(in, 2), 2u);
    EXPECT_EQ(in[1], 2);
    EXPECT_TRUE(port.ClearBuffers(true, true));
    ASSERT_TRUE(port.BytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);

    struct Case {
        port::DtrMode dtr;
        port::RtsMode rts;
        uint32_t status;
    };
    const std::vector<Case> cases = {
        {port::DtrMode::Enable, port::RtsMode::Disable, port::MS_DSR_ON | port::MS_RLSD_ON},
        {port::DtrMode::Disable, port::RtsMode::Enable, port::MS_CTS_ON},
        {port::DtrMode::Disable, port::RtsMode::Disable, 0},
    };
    for (const auto& c : cases) {
        port.SetDtrControl(c.dtr);
        port.SetRtsControl(c.rts);
        uint32_t status = 0xFFFF;
        ASSERT_EQ(port.ModemStatus(status), port::ModemReport::Lines);
        EXPECT_EQ(status, c.status);
    }
}

TEST(Port, FlowControlKindAndFlagWord) {
    SerialPort port;
    using port::FlowControlType;
    port.SetRtsControl(port::RtsMode::Handshake);
    port.SetOutCtsFlow(true);
    EXPECT_EQ(port.FlowControlKind(), FlowControlType::Hardware);
    port.SetOutCtsFlow(false);
    EXPECT_EQ(port.FlowControlKind(), FlowControlType::Custom);
    port.SetRtsControl(port::RtsMode::Disable);
    EXPECT_EQ(port.FlowControlKind(), FlowControlType::None);
    port.SetXonXoffIn(true);
    port.SetXonXoffOut(true);
    EXPECT_EQ(port.FlowControlKind(), FlowControlType::Software);
    // fBinary, fDtrControl enable, fOutX, fInX.
    EXPECT_EQ(port.BuildDcb().Flags(), 0x1u | 0x10u | 0x100u | 0x200u);
    port::DeviceControlBlock dcb;
    dcb.fRtsControl = port::RtsMode::Toggle;
    dcb.fDtrControl = port::DtrMode::Handshake;
    EXPECT_EQ(dcb.Flags(), 0x1u | 0x20u | 0x3000u);
}
