#include "port/posix/PtyBridge.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace port::posix {
namespace {

TerminalLineSettings SettingsOfOpenDevice(SerialDevice& device) {
    DeviceControlBlock dcb;
    return device.GetState(dcb) ? SettingsOfDevice(dcb) : TerminalLineSettings{};
}

// An inotify descriptor that is readable when the slave is opened.
int WatchOpens(const std::string& slavePath) {
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0 || ::inotify_add_watch(fd, slavePath.c_str(), IN_OPEN) < 0) {
        int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        throw SerialError("The pass-through cannot watch " + slavePath +
                          " for programs: " + strerrordesc_np(error) + ".");
    }
    return fd;
}

// A program has the slave open, or had it open and left what it wrote (or a settings notice)
// waiting ahead of the hang-up: `echo AT > link` opens, writes and closes at once.
bool ProgramThere(int master) {
    pollfd p{master, POLLIN | POLLPRI, 0};
    if (::poll(&p, 1, 0) < 0) {
        return false;
    }
    return !(p.revents & POLLHUP) || (p.revents & (POLLIN | POLLPRI));
}

} // namespace

PtyBridge::PtyBridge(SerialDevice& device, const std::string& linkPath, Handlers handlers,
                     base::Clock& clock)
    : device_(device), handlers_(std::move(handlers)), clock_(clock),
      terminal_(linkPath, SettingsOfOpenDevice(device)),
      openWatch_(WatchOpens(terminal_.SlavePath())) {
    // Compared with what the program sets, so only what it changes reaches the device: the
    // settings a pseudo-terminal cannot hold read back as the kernel keeps them, never as
    // changes.
    terminal_.ReadSettings(programSettings_);
    fromProgram_ = std::thread([this] { ForwardFromProgram(); });
    fromDevice_ = std::thread([this] { ForwardFromDevice(); });
}

PtyBridge::~PtyBridge() {
    stopping_.store(true);
    // A device that takes nothing more would hold a write (and this) for its whole time-out,
    // with none set for ever. The write sees stopping_ before it begins or is aborted here.
    if (writingToDevice_.load()) {
        device_.Abort();
    }
    deviceWake_.Signal();
    programWake_.Signal();
    fromDevice_.join();
    fromProgram_.join();
    ::close(openWatch_);
}

void PtyBridge::ForwardFromDevice() {
    uint8_t buffer[16384];
    while (!stopping_.load() && !deviceGone_.load()) {
        if (device_.WaitForInput(deviceWake_, WakeEvent::Forever) != WaitEnd::Ready) {
            continue;
        }
        size_t count = 0;
        try {
            count = device_.Read(buffer, sizeof buffer);
        } catch (const SerialError&) {
            // A device whose read fails is as good as gone: its wait would report it ready for
            // ever.
            deviceGone_.store(true);
            break;
        }
        if (count == 0) {
            continue;
        }
        ForwardedChunk chunk = Stamp(ForwardDirection::FromDevice, buffer, count);
        chunk.Delivered = WriteToProgram(buffer, count);
        if (handlers_.OnChunk) {
            handlers_.OnChunk(chunk);
        }
    }
    if (deviceGone_.load() && !stopping_.load()) {
        EndForGoneDevice();
    }
}

bool PtyBridge::WriteToProgram(const uint8_t* bytes, size_t count) {
    const int master = terminal_.Master();
    size_t done = 0;
    while (done < count) {
        {
            std::lock_guard lock(programSide_);
            if (!programOpen_.load()) {
                return false;
            }
            ssize_t n = ::write(master, bytes + done, count - done);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return false;
            }
        }
        // The program reads too slowly for the pair's buffer: wait for room.
        pollfd p[2] = {{master, POLLOUT, 0}, {deviceWake_.Descriptor(), POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            continue;
        }
        if (p[1].revents & POLLIN) {
            if (stopping_.load() || deviceGone_.load()) {
                return false;
            }
            deviceWake_.Clear();
        }
        if (p[0].revents & POLLHUP) {
            return false; // the program closed its side
        }
    }
    return true;
}

void PtyBridge::ForwardFromProgram() {
    uint8_t buffer[1 + 16384]; // the status byte and a chunk
    while (!stopping_.load() && !deviceGone_.load()) {
        if (!programOpen_.load()) {
            if (!WaitForProgram()) {
                break;
            }
            continue;
        }
        if (!TakeFromProgram(buffer, sizeof buffer)) {
            {
                std::lock_guard lock(programSide_);
                programOpen_.store(false);
                // What reached the pair after the program's close is not for the next program.
                terminal_.DropProgramInput();
            }
            Notify(BridgeEvent::ProgramClosed);
        }
    }
    programThreadEnded_.Signal();
}

bool PtyBridge::WaitForProgram() {
    // An open event alone proves nothing: it may be left from a program that came and went
    // while this thread forwarded for it.
    bool opened = ProgramThere(terminal_.Master());
    while (!opened) {
        pollfd p[2] = {{openWatch_, POLLIN, 0}, {programWake_.Descriptor(), POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            continue;
        }
        if (p[1].revents & POLLIN) {
            programWake_.Clear();
            if (stopping_.load() || deviceGone_.load()) {
                return false;
            }
        }
        if (p[0].revents & POLLIN) {
            char events[4096];
            while (::read(openWatch_, events, sizeof events) > 0) {
            }
            opened = ProgramThere(terminal_.Master());
        }
    }
    programOpen_.store(true);
    Notify(BridgeEvent::ProgramOpened);
    ApplyProgramSettings();
    return true;
}

bool PtyBridge::TakeFromProgram(uint8_t* buffer, size_t size) {
    const int master = terminal_.Master();
    pollfd p[2] = {{master, POLLIN | POLLPRI, 0}, {programWake_.Descriptor(), POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
        return true;
    }
    if (p[1].revents & POLLIN) {
        programWake_.Clear();
        return true;
    }
    ssize_t n = ::read(master, buffer, size);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        return true;
    }
    if (n <= 0) {
        return false; // EIO: no program holds the slave any more
    }
    if (buffer[0] != TIOCPKT_DATA) {
        OnStatus(buffer[0]);
        return true;
    }
    const uint8_t* bytes = buffer + 1;
    const size_t count = size_t(n) - 1;
    ForwardedChunk chunk = Stamp(ForwardDirection::FromProgram, bytes, count);
    WriteToDevice(bytes, count);
    chunk.Delivered = !deviceGone_.load();
    if (handlers_.OnChunk) {
        handlers_.OnChunk(chunk);
    }
    return true;
}

void PtyBridge::WriteToDevice(const uint8_t* bytes, size_t count) {
    writingToDevice_.store(true);
    if (stopping_.load()) {
        writingToDevice_.store(false);
        return;
    }
    size_t written = 0;
    try {
        written = device_.Write(bytes, count);
        writingToDevice_.store(false);
    } catch (const SerialError&) {
        writingToDevice_.store(false);
        if (stopping_.load()) {
            return; // aborted by the stop
        }
        if (device_.Lost()) {
            deviceGone_.store(true);
            deviceWake_.Signal(); // the thread from the device ends the bridge
            return;
        }
    }
    if (written < count) {
        BridgeNotice notice;
        notice.Event = BridgeEvent::WriteIncomplete;
        notice.BytesNotWritten = count - written;
        Notify(notice);
    }
}

void PtyBridge::OnStatus(uint8_t status) {
    if (status & TIOCPKT_IOCTL) {
        ApplyProgramSettings();
    }
    const bool input = status & TIOCPKT_FLUSHREAD;
    const bool output = status & TIOCPKT_FLUSHWRITE;
    if ((input || output) && device_.Purge(input, output)) {
        Notify(BridgeEvent::Purged);
    }
}

void PtyBridge::ApplyProgramSettings() {
    TerminalLineSettings now;
    if (!terminal_.ReadSettings(now) || now == programSettings_) {
        return;
    }
    DeviceControlBlock dcb;
    const bool known = device_.GetState(dcb);
    const TerminalLineSettings before = programSettings_;
    programSettings_ = now;
    if (!known || !ApplyChangedSettings(before, now, terminal_.Carried(), dcb)) {
        return;
    }
    const bool applied = device_.SetState(dcb);
    BridgeNotice notice;
    notice.Event = applied ? BridgeEvent::SettingsApplied : BridgeEvent::SettingsRefused;
    notice.Settings = dcb;
    Notify(notice);
}

void PtyBridge::EndForGoneDevice() {
    programWake_.Signal();
    device_.Abort(); // a write to the gone device ends at once
    programThreadEnded_.Wait(WakeEvent::Forever);
    programOpen_.store(false);
    terminal_.CloseMaster();
    Notify(BridgeEvent::DeviceGone);
}

void PtyBridge::Notify(BridgeEvent event) {
    BridgeNotice notice;
    notice.Event = event;
    Notify(notice);
}

void PtyBridge::Notify(BridgeNotice notice) {
    notice.Tick = clock_.TickCount();
    if (handlers_.OnNotice) {
        handlers_.OnNotice(notice);
    }
}

ForwardedChunk PtyBridge::Stamp(ForwardDirection direction, const uint8_t* bytes, size_t count) {
    ForwardedChunk chunk;
    chunk.Direction = direction;
    chunk.Bytes = std::span<const uint8_t>(bytes, count);
    chunk.Tick = clock_.TickCount();
    chunk.Time = clock_.LocalTimeOfDay();
    return chunk;
}

} // namespace port::posix
