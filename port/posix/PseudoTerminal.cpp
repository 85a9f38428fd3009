// termios2 comes from the kernel headers, which clash with <termios.h>; this file therefore
// does all of its terminal work through ioctl and never includes <termios.h>.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include "port/posix/OpenAdvice.h"
#include "port/posix/TermiosFields.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace port::posix {
namespace {

std::string ErrorText(int error) {
    return std::string(strerrordesc_np(error)) + ".";
}

SerialError LinkRefused(const std::string& link, const std::string& why) {
    return SerialError("The pass-through link " + link + " cannot be made: " + why);
}

// The target of a symbolic link; empty when it cannot be read.
std::string LinkTarget(const std::string& link) {
    char target[4096];
    ssize_t n = ::readlink(link.c_str(), target, sizeof target);
    return n > 0 && size_t(n) < sizeof target ? std::string(target, size_t(n)) : std::string();
}

// A link into /dev/pts whose pseudo-terminal is gone was left by a run that ended without
// removing it: the only kind of existing node that is replaced.
bool IsStalePtyLink(const std::string& link) {
    const std::string target = LinkTarget(link);
    struct stat node {};
    return target.starts_with("/dev/pts/") && ::stat(target.c_str(), &node) != 0 && errno == ENOENT;
}

void PublishLink(const std::string& target, const std::string& link) {
    if (::symlink(target.c_str(), link.c_str()) == 0) {
        return;
    }
    if (errno != EEXIST) {
        throw LinkRefused(link, ErrorText(errno));
    }
    struct stat node {};
    if (::lstat(link.c_str(), &node) != 0) {
        throw LinkRefused(link, ErrorText(errno));
    }
    if (!S_ISLNK(node.st_mode)) {
        throw LinkRefused(link, "it is " + NodeKindText(node.st_mode) +
                                    ", which is left as it is. Remove it or name another path.");
    }
    if (!IsStalePtyLink(link)) {
        throw LinkRefused(link, "it is a link to " + LinkTarget(link) +
                                    ", which is left as it is. Remove it or name another path.");
    }
    // Replaced in one step, so the path never leads nowhere while another program looks.
    const std::string fresh = link + ".new-" + std::to_string(::getpid());
    if (::symlink(target.c_str(), fresh.c_str()) != 0) {
        throw LinkRefused(link, ErrorText(errno));
    }
    if (::rename(fresh.c_str(), link.c_str()) != 0) {
        int error = errno;
        ::unlink(fresh.c_str());
        throw LinkRefused(link, ErrorText(error));
    }
}

TerminalLineSettings SettingsOf(const termios2& t) {
    TerminalLineSettings s;
    s.BaudRate = t.c_ospeed;
    s.ByteSize = ByteSizeOf(t.c_cflag);
    s.Parity = ParityOf(t.c_cflag);
    s.TwoStopBits = t.c_cflag & CSTOPB;
    s.RtsCtsFlow = t.c_cflag & CRTSCTS;
    s.XonXoffOutput = t.c_iflag & IXON;
    s.XonXoffInput = t.c_iflag & IXOFF;
    s.XonChar = t.c_cc[VSTART];
    s.XoffChar = t.c_cc[VSTOP];
    return s;
}

// The slave as a program expects a serial port in raw mode: bytes unchanged both ways, a read
// waits for at least one byte. EXTPROC makes the pair report every change of the settings.
void PutSettings(termios2& t, const TerminalLineSettings& s) {
    MakeRaw(t);
    PutLineSettings(t, s);
    t.c_lflag |= EXTPROC;
    t.c_cc[VMIN] = 1;
}

} // namespace

TerminalLineSettings SettingsOfDevice(const DeviceControlBlock& dcb) {
    TerminalLineSettings s;
    s.BaudRate = dcb.BaudRate;
    s.ByteSize = dcb.ByteSize;
    s.Parity = static_cast<ParityMode>(dcb.Parity);
    s.TwoStopBits = dcb.StopBits != 0;
    s.RtsCtsFlow = dcb.fOutxCtsFlow || dcb.fRtsControl == RtsMode::Handshake;
    s.XonXoffOutput = dcb.fOutX;
    s.XonXoffInput = dcb.fInX;
    s.XonChar = dcb.XonChar;
    s.XoffChar = dcb.XoffChar;
    return s;
}

bool ApplyChangedSettings(const TerminalLineSettings& before, const TerminalLineSettings& after,
                          const CarriedSettings& carried, DeviceControlBlock& dcb) {
    const DeviceControlBlock old = dcb;
    if (carried.BaudRate && after.BaudRate != before.BaudRate && after.BaudRate != 0) {
        dcb.BaudRate = after.BaudRate;
    }
    if (carried.DataBits && after.ByteSize != before.ByteSize) {
        dcb.ByteSize = after.ByteSize;
    }
    if (carried.Parity && after.Parity != before.Parity) {
        dcb.Parity = static_cast<uint8_t>(after.Parity);
        dcb.fParity = after.Parity != ParityMode::None;
    }
    if (carried.StopBits && after.TwoStopBits != before.TwoStopBits) {
        // Termios gives 1.5 stop bits for two with 5 data bits; either way it is "more than one".
        dcb.StopBits = after.TwoStopBits ? static_cast<uint8_t>(StopBitCount::Two) : 0;
    }
    if (carried.FlowControl) {
        if (after.RtsCtsFlow != before.RtsCtsFlow) {
            dcb.fOutxCtsFlow = after.RtsCtsFlow;
            dcb.fRtsControl = after.RtsCtsFlow ? RtsMode::Handshake : RtsMode::Enable;
        }
        if (after.XonXoffOutput != before.XonXoffOutput) {
            dcb.fOutX = after.XonXoffOutput;
        }
        if (after.XonXoffInput != before.XonXoffInput) {
            dcb.fInX = after.XonXoffInput;
        }
        if (after.XonChar != before.XonChar) {
            dcb.XonChar = after.XonChar;
        }
        if (after.XoffChar != before.XoffChar) {
            dcb.XoffChar = after.XoffChar;
        }
    }
    return !(dcb == old);
}

PseudoTerminal::PseudoTerminal(const std::string& linkPath, const TerminalLineSettings& initial)
    : linkPath_(linkPath) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) {
        throw SerialError("No pseudo-terminal for the pass-through: " + ErrorText(errno));
    }
    char name[128] = {};
    int one = 1;
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, name, sizeof name) != 0 || ::ioctl(master_, TIOCPKT, &one) != 0) {
        int error = errno;
        ::close(master_);
        throw SerialError("No pseudo-terminal for the pass-through: " + ErrorText(error));
    }
    slavePath_ = name;
    FindCarriedSettings();
    WriteSettings(initial);
    // The slave opened and closed once: from now on the master reports POLLHUP whenever no
    // program has the slave open, the state the bridge starts in. A slave never opened would
    // look open to the master.
    int slave = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0) {
        ::close(slave);
    }
    // The notices of the settings written here are this side's own.
    uint8_t drop[64];
    while (::read(master_, drop, sizeof drop) > 0) {
    }
    try {
        PublishLink(slavePath_, linkPath_);
    } catch (...) {
        ::close(master_);
        throw;
    }
    linked_ = true;
}

PseudoTerminal::~PseudoTerminal() {
    CloseMaster();
}

bool PseudoTerminal::ReadSettings(TerminalLineSettings& settings) {
    termios2 t{};
    if (master_ < 0 || ::ioctl(master_, TCGETS2, &t) != 0) {
        return false;
    }
    if (!(t.c_lflag & EXTPROC)) {
        t.c_lflag |= EXTPROC;
        (void)::ioctl(master_, TCSETS2, &t);
    }
    settings = SettingsOf(t);
    return true;
}

void PseudoTerminal::DropProgramInput() {
    // On the master, the output flush empties what waits on the slave's side of the pair.
    (void)::ioctl(master_, TCFLSH, TCOFLUSH);
}

void PseudoTerminal::CloseMaster() {
    if (master_ >= 0) {
        ::close(master_);
        master_ = -1;
    }
    RemoveLink();
}

bool PseudoTerminal::WriteSettings(const TerminalLineSettings& settings) {
    termios2 t{};
    if (::ioctl(master_, TCGETS2, &t) != 0) {
        return false;
    }
    PutSettings(t, settings);
    return ::ioctl(master_, TCSETS2, &t) == 0;
}

// Each setting is carried when a change of it made on the slave both raises a notice at the
// master and reads back as made (Linux keeps every pseudo-terminal at 8 data bits without
// parity, whatever it is told).
void PseudoTerminal::FindCarriedSettings() {
    TerminalLineSettings trial;
    trial.BaudRate = 57600;
    trial.ByteSize = 7;
    trial.Parity = ParityMode::Even;
    trial.TwoStopBits = true;
    trial.RtsCtsFlow = true;
    trial.XonXoffOutput = true;
    trial.XonChar = 1;
    uint8_t drop[64];
    while (::read(master_, drop, sizeof drop) > 0) {
    }
    TerminalLineSettings seen;
    if (!WriteSettings(trial) || !ReadSettings(seen)) {
        return;
    }
    uint8_t status = 0;
    pollfd p{master_, POLLPRI, 0};
    if (::poll(&p, 1, 0) != 1 || ::read(master_, &status, 1) != 1 || !(status & TIOCPKT_IOCTL)) {
        return; // no notice: no change the program makes would be seen
    }
    carried_.BaudRate = seen.BaudRate == trial.BaudRate;
    carried_.DataBits = seen.ByteSize == trial.ByteSize;
    carried_.Parity = seen.Parity == trial.Parity;
    carried_.StopBits = seen.TwoStopBits;
    carried_.FlowControl = seen.RtsCtsFlow && seen.XonXoffOutput && seen.XonChar == trial.XonChar;
}

void PseudoTerminal::RemoveLink() {
    // Only the link this side made: something put in its place since is someone else's.
    if (linked_ && LinkTarget(linkPath_) == slavePath_) {
        ::unlink(linkPath_.c_str());
    }
    linked_ = false;
}

} // namespace port::posix
