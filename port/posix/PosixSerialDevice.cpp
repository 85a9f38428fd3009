// termios2 comes from the kernel headers, which clash with <termios.h>; this file therefore
// does all of its terminal work through ioctl and never includes <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "port/KeptLineState.h"
#include "port/posix/OpenAdvice.h"
#include "port/posix/PortHolders.h"
#include "port/posix/PosixSerialDevice.h"
#include "port/posix/TermiosFields.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port::posix {
namespace {

bool IsGoneError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

void ApplyDcb(termios2& t, const DeviceControlBlock& dcb) {
    MakeRaw(t);
    PutLineSettings(t, SettingsOfDevice(dcb));
}

// The driver's values over the last applied state, which keeps the modes termios lacks.
DeviceControlBlock ReadDcb(const termios2& t, const DeviceControlBlock& kept) {
    DeviceControlBlock dcb = kept;
    dcb.BaudRate = t.c_ospeed;
    dcb.ByteSize = ByteSizeOf(t.c_cflag);
    const ParityMode parity = ParityOf(t.c_cflag);
    dcb.Parity = static_cast<uint8_t>(parity);
    dcb.fParity = parity != ParityMode::None;
    if (t.c_cflag & CSTOPB) {
        dcb.StopBits = kept.StopBits == 1 ? 1 : 2;
    } else {
        dcb.StopBits = 0;
    }
    dcb.fOutX = t.c_iflag & IXON;
    dcb.fInX = t.c_iflag & IXOFF;
    dcb.XonChar = t.c_cc[VSTART];
    dcb.XoffChar = t.c_cc[VSTOP];
    return dcb;
}

constexpr uint32_t FlagBit(unsigned bit) {
    return 1u << bit;
}

void SetModemLine(int fd, int line, bool on) {
    // Pseudo-terminals have no modem lines; the call fails and that is fine.
    (void)ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
}

class PosixSerialDevice final : public KeptLineState {
public:
    // found: the terminal settings the device had before this program touched it.
    PosixSerialDevice(int fd, int wake, const termios2& found)
        : fd_(fd), wake_(wake), found_(found) {}

    ~PosixSerialDevice() override {
        // The port is left as it was found (a shell or another program reading it next expects
        // its own settings, not our raw ones with reads that never wait). A vanished device
        // has no settings to restore.
        if (!lost_.load()) {
            (void)ioctl(fd_, TCSETS2, &found_);
        }
        // Exclusivity lives on the tty, not on our descriptor: a pty slave would stay locked
        // for its next user.
        (void)ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        ::close(wake_);
    }

    bool SetState(const DeviceControlBlock& dcb) override {
        if (dcb.BaudRate == 0) {
            return false; // a zero rate means "hang up" to termios
        }
        termios2 t{};
        if (ioctl(fd_, TCGETS2, &t) != 0) {
            return NoteFailure();
        }
        ApplyDcb(t, dcb);
        if (ioctl(fd_, TCSETS2, &t) != 0) {
            return NoteFailure();
        }
        // Handshake and toggle modes are the driver's business (or unsupported): left alone.
        if (dcb.fDtrControl != DtrMode::Handshake) {
            SetModemLine(fd_, TIOCM_DTR, dcb.fDtrControl == DtrMode::Enable);
        }
        if (dcb.fRtsControl == RtsMode::Enable || dcb.fRtsControl == RtsMode::Disable) {
            SetModemLine(fd_, TIOCM_RTS, dcb.fRtsControl == RtsMode::Enable);
        }
        return KeptLineState::SetState(dcb);
    }

    // What the driver holds, plus the modes it cannot represent as they were last set.
    bool GetState(DeviceControlBlock& dcb) override {
        termios2 t{};
        if (ioctl(fd_, TCGETS2, &t) != 0) {
            return NoteFailure();
        }
        dcb = ReadDcb(t, KeptState());
        return true;
    }

    // What the driver holds this moment: the termios state and, where the device has modem
    // lines, whether DTR and RTS are on. The time-outs and the modes termios lacks are this
    // device's own (the termios time-outs VMIN and VTIME stay 0 in raw mode).
    bool ReadDriverState(DriverState& state) override {
        termios2 t{};
        if (ioctl(fd_, TCGETS2, &t) != 0) {
            return NoteFailure();
        }
        state = DriverState{};
        state.Requested = KeptState();
        state.Timeouts = KeptTimeouts();
        DeviceControlBlock& dcb = state.Dcb;
        dcb = ReadDcb(t, state.Requested);
        // CRTSCTS is the handshake in both directions: CTS holds output, RTS signals input room.
        const bool handshake = t.c_cflag & CRTSCTS;
        dcb.fOutxCtsFlow = handshake;
        uint32_t flagBits = FlagBit(1) | FlagBit(2) | FlagBit(8) | FlagBit(9);
        if (handshake) {
            dcb.fRtsControl = RtsMode::Handshake;
            flagBits |= FlagBit(12) | FlagBit(13);
        }
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) == 0) { // pseudo-terminals have no modem lines
            if (state.Requested.fDtrControl != DtrMode::Handshake) {
                dcb.fDtrControl = (lines & TIOCM_DTR) ? DtrMode::Enable : DtrMode::Disable;
                flagBits |= FlagBit(4) | FlagBit(5);
            }
            if (!handshake && state.Requested.fRtsControl != RtsMode::Toggle) {
                dcb.fRtsControl = (lines & TIOCM_RTS) ? RtsMode::Enable : RtsMode::Disable;
                flagBits |= FlagBit(12) | FlagBit(13);
            }
        }
        state.FlagBitsFromSystem = flagBits;
        for (DcbMember member : {DcbMember::BaudRate, DcbMember::ByteSize, DcbMember::Parity,
                                 DcbMember::StopBits, DcbMember::XonChar, DcbMember::XoffChar}) {
            state.MembersFromSystem |= 1u << static_cast<unsigned>(member);
        }
        return true;
    }

    bool BytesWaiting(uint32_t& count) override {
        if (lost_.load()) {
            return false;
        }
        int n = 0;
        if (ioctl(fd_, FIONREAD, &n) != 0) {
            return NoteFailure();
        }
        if (n == 0) {
            // A hung-up device reports nothing waiting for ever; only poll tells.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
                lost_.store(true);
                return false;
            }
        }
        count = static_cast<uint32_t>(n);
        return true;
    }

    WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs) override {
        // A hung-up device polls ready for ever; its next read reports it gone.
        return WakeEvent::WaitForDescriptor(fd_, wake, timeoutMs);
    }

    // A pseudo-terminal, and a driver without modem lines, refuses the request itself.
    ModemReport ModemStatus(uint32_t& status) override {
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) != 0) {
            return errno == ENOTTY || errno == EINVAL ? ModemReport::NotReported
                                                      : ModemReport::Failed;
        }
        status = ((lines & TIOCM_CTS) ? MS_CTS_ON : 0) | ((lines & TIOCM_DSR) ? MS_DSR_ON : 0) |
                 ((lines & TIOCM_RI) ? MS_RING_ON : 0) | ((lines & TIOCM_CD) ? MS_RLSD_ON : 0);
        return ModemReport::Lines;
    }

    bool Purge(bool input, bool output) override {
        if (!input && !output) {
            return true;
        }
        int which = input && output ? TCIOFLUSH : (input ? TCIFLUSH : TCOFLUSH);
        return ioctl(fd_, TCFLSH, which) == 0;
    }

    size_t Read(uint8_t* buffer, size_t count) override {
        if (lost_.load()) {
            throw SerialError(FailureKind::Gone, GoneMessage);
        }
        for (;;) {
            ssize_t n = ::read(fd_, buffer, count);
            if (n > 0) {
                return static_cast<size_t>(n);
            }
            if (n == 0) {
                // Reads never wait (VMIN=0, VTIME=0), so 0 means "no bytes now": another reader
                // of the device may have taken what FIONREAD reported. A hung-up tty reads 0 too;
                // only the descriptor's state tells that apart.
                if (count != 0 && Vanished()) {
                    throw SerialError(FailureKind::Gone, GoneMessage);
                }
                return 0;
            }
            if (errno == EINTR) {
                continue;
            }
            if (errno == EAGAIN) {
                return 0;
            }
            ThrowIoError("Read");
        }
    }

    size_t Write(const uint8_t* bytes, size_t count) override {
        const CommTimeouts timeouts = KeptTimeouts();
        uint64_t limit = uint64_t(timeouts.WriteTotalTimeoutMultiplier) * count +
                         timeouts.WriteTotalTimeoutConstant;
        auto start = std::chrono::steady_clock::now();
        size_t written = 0;
        while (written < count) {
            if (aborted_.load()) {
                throw SerialError("The port was closed during the write.");
            }
            ssize_t n = ::write(fd_, bytes + written, count - written);
            if (n > 0) {
                written += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno != EAGAIN) {
                ThrowIoError("Write");
            }
            int wait = -1;
            if (limit != 0) {
                auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start)
                                 .count();
                if (uint64_t(spent) >= limit) {
                    break; // the write time-out ended the write
                }
                wait = static_cast<int>(std::min<uint64_t>(limit - uint64_t(spent), 1u << 30));
            }
            pollfd p[2] = {{fd_, POLLOUT, 0}, {wake_, POLLIN, 0}};
            if (::poll(p, 2, wait) < 0 && errno != EINTR) {
                ThrowIoError("Write");
            }
            if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                lost_.store(true);
                throw SerialError(FailureKind::Gone, GoneMessage);
            }
        }
        return written;
    }

    void Abort() override {
        aborted_.store(true);
        uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

    bool Lost() const override { return lost_.load(); }

private:
    // A hung-up tty (far end closed, adapter unplugged: the kernel hangs the tty up) reports
    // POLLHUP or POLLERR; marks the device lost.
    bool Vanished() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            lost_.store(true);
        }
        return lost_.load();
    }

    bool NoteFailure() {
        if (IsGoneError(errno)) {
            lost_.store(true);
        }
        return false;
    }

    [[noreturn]] void ThrowIoError(const char* what) {
        int error = errno;
        if (IsGoneError(error)) {
            lost_.store(true);
        }
        throw SerialError(std::string(what) + " failed: " + strerrordesc_np(error) + ".");
    }

    const int fd_;
    const int wake_;
    const termios2 found_;
    std::atomic<bool> lost_{false};
    std::atomic<bool> aborted_{false};
};

[[noreturn]] void ThrowOpenFailure(int error, int fd, std::string advice = {}) {
    if (fd >= 0) {
        ::close(fd);
    }
    throw OpenFailure(error, std::move(advice));
}

[[noreturn]] void ThrowNotSerial(const std::string& path, const struct stat& node, int fd) {
    ThrowOpenFailure(ENOTTY, fd, NotSerialAdvice(path, node.st_mode));
}

// The in-use failure; the holder, when known, travels beside the message.
[[noreturn]] void ThrowInUse(const std::optional<PortHolder>& holder, int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
    throw OpenFailure(EBUSY, holder ? HolderText(*holder) : std::string());
}

} // namespace

SerialError OpenFailure(int error, std::string detail) {
    switch (error) {
    case EBUSY:
    case EWOULDBLOCK:
        return SerialError(FailureKind::InUse, InUseMessage, std::move(detail));
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return SerialError(FailureKind::Missing, NoSuchDeviceMessage, std::move(detail));
    case EACCES:
    case EPERM:
        return SerialError(FailureKind::NoPermission,
                           "Permission denied: this user may not open the port.",
                           std::move(detail));
    case ENOTTY:
        return SerialError(FailureKind::NotSerialPort, NotSerialMessage, std::move(detail));
    default: {
        const char* name = strerrorname_np(error);
        const char* text = strerrordesc_np(error);
        return SerialError(std::string("Unable to open com port: ") + (text ? text : "failure") +
                               " (" + (name ? name : "unknown error") + ").",
                           std::move(detail));
    }
    }
}

DeviceControlBlock ThroughTermios(const DeviceControlBlock& dcb) {
    termios2 t{};
    ApplyDcb(t, dcb);
    return ReadDcb(t, dcb);
}

std::unique_ptr<SerialDevice> OpenPosixDevice(const std::string& path, const HolderSearch& search) {
    struct stat node {};
    if (::stat(path.c_str(), &node) != 0) {
        ThrowOpenFailure(errno, -1);
    }
    // Only a character device can be a terminal; anything else is not even opened.
    if (!S_ISCHR(node.st_mode)) {
        ThrowNotSerial(path, node, -1);
    }
    // A lock file is honoured before the device is touched at all.
    if (auto holder = LockFileHolder(path, search)) {
        ThrowInUse(holder, -1);
    }
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EBUSY) { // another holder's TIOCEXCL
            ThrowInUse(FlockHolder(node.st_dev, node.st_ino, search), -1);
        }
        if (errno == EACCES || errno == EPERM) {
            int error = errno;
            ThrowOpenFailure(error, -1,
                             PermissionAdvice({path, node.st_mode, node.st_uid, node.st_gid},
                                              AccountLookup::System()));
        }
        ThrowOpenFailure(errno, -1);
    }
    // Root ignores TIOCEXCL; the lock keeps a second copy of the program (or a second open in
    // this one) away either way.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ThrowInUse(FlockHolder(node.st_dev, node.st_ino, search), fd);
    }
    termios2 found{};
    if (ioctl(fd, TCGETS2, &found) != 0) {
        if (errno == EINVAL || errno == ENOTTY) {
            ThrowNotSerial(path, node, fd);
        }
        ThrowOpenFailure(errno, fd);
    }
    // A terminal, so its other users are worth a look; nothing has been changed yet, and the
    // open leaves the modem lines of a device that is held as its holder set them.
    if (search.searchDescriptors(node.st_rdev)) {
        if (auto holder = DescriptorHolder(node.st_rdev, search)) {
            ThrowInUse(holder, fd);
        }
    }
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        ThrowOpenFailure(errno, fd);
    }
    termios2 raw = found;
    MakeRaw(raw);
    if (ioctl(fd, TCSETS2, &raw) != 0) {
        ::close(wake);
        ThrowOpenFailure(errno, fd);
    }
    (void)ioctl(fd, TIOCEXCL);
    return std::make_unique<PosixSerialDevice>(fd, wake, found);
}

} // namespace port::posix
