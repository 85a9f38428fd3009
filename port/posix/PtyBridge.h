#pragma once
// A pass-through between a program and an open device: the program opens a link to a
// pseudo-terminal's slave as if it were the device; every byte the device sends goes on to the
// program and every byte the program writes goes on to the device, each chunk as soon as it is
// read, and each chunk is handed to a callback with its direction and time. The line settings
// the program sets on its side are applied to the device as it sets them (see
// PseudoTerminal.h for which ones this system carries).
//
// When the program closes its side the bridge waits, without waking, until a program opens it
// again; what the device sends meanwhile is reported and dropped, as a closed port would not
// have heard it. When the device goes away the program's side hangs up (its reads end, its
// poll reports POLLHUP), the link goes, and the bridge reports it.
//
// Threads: two of its own. One forwards from the device (it calls the device's WaitForInput and
// Read); the other forwards from the program and applies its settings (Write, GetState,
// SetState, Purge). The callbacks run on these threads, both at once; they should return soon,
// as forwarding in their direction waits for them. Construction and destruction on any one
// thread. The device must outlive the bridge.

#include "base/Clock.h"
#include "port/SerialDevice.h"
#include "port/WakeEvent.h"
#include "port/posix/PseudoTerminal.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace port::posix {

enum class ForwardDirection : uint8_t {
    FromDevice,  // the device sent it, the program receives it
    FromProgram, // the program sent it, the device receives it
};

// A chunk as it was forwarded: the bytes of one read, valid during the callback.
struct ForwardedChunk {
    ForwardDirection Direction = ForwardDirection::FromDevice;
    std::span<const uint8_t> Bytes;
    uint32_t Tick = 0;      // the clock's tick when the chunk was read
    base::TimeOfDay Time;   // and the local time of day
    bool Delivered = false; // false: no program had its side open, the bytes were dropped
};

enum class BridgeEvent : uint8_t {
    ProgramOpened,   // a program opened its side
    ProgramClosed,   // the last program closed its side; the bridge waits for the next one
    SettingsApplied, // the program's line settings were applied to the device (Settings)
    SettingsRefused, // the device did not take the program's line settings (Settings)
    WriteIncomplete, // the device did not take all the program wrote in its write time-outs
    Purged,          // the program flushed its side; the device's queue was purged too
    DeviceGone,      // the device went away; the program's side is hung up, the link removed
};

struct BridgeNotice {
    BridgeEvent Event = BridgeEvent::ProgramOpened;
    DeviceControlBlock Settings; // SettingsApplied, SettingsRefused: the device state asked for
    size_t BytesNotWritten = 0;  // WriteIncomplete
    uint32_t Tick = 0;
};

class PtyBridge {
public:
    struct Handlers {
        std::function<void(const ForwardedChunk&)> OnChunk;
        std::function<void(const BridgeNotice&)> OnNotice;
    };

    // Makes the pseudo-terminal with the device's settings, links linkPath to its slave and
    // starts forwarding. Raises SerialError when the link or the pair cannot be made (an
    // existing file at linkPath is refused, and the message says so).
    PtyBridge(SerialDevice& device, const std::string& linkPath, Handlers handlers,
              base::Clock& clock = base::SystemClock());
    // Stops forwarding, hangs up the program's side and removes the link. A Write to the
    // device that is under way is aborted (SerialDevice::Abort), so the device takes no more
    // writes afterwards and is only fit to be closed.
    ~PtyBridge();
    PtyBridge(const PtyBridge&) = delete;
    PtyBridge& operator=(const PtyBridge&) = delete;

    const std::string& SlavePath() const { return terminal_.SlavePath(); }
    const std::string& LinkPath() const { return terminal_.LinkPath(); }
    // Which of the program's settings reach the device; modem lines never do.
    const CarriedSettings& Carried() const { return terminal_.Carried(); }
    // A program has its side open this moment. Any thread.
    bool ProgramConnected() const { return programOpen_.load(); }
    // The device went away and the bridge ended. Any thread.
    bool DeviceGone() const { return deviceGone_.load(); }

private:
    void ForwardFromDevice();
    void ForwardFromProgram();
    // One read from the master while the program's side is open; false once it closed.
    bool TakeFromProgram(uint8_t* buffer, size_t size);
    void WriteToDevice(const uint8_t* bytes, size_t count);
    void ApplyProgramSettings();
    void OnStatus(uint8_t status);
    // Writes a chunk from the device to the program, all of it unless the program's side
    // closes or the bridge stops; false when it was dropped.
    bool WriteToProgram(const uint8_t* bytes, size_t count);
    // Waits until a program opens the slave (an inotify open event and the master's hang-up
    // gone) or the bridge stops; false when it stops.
    bool WaitForProgram();
    void EndForGoneDevice();
    void Notify(BridgeEvent event);
    void Notify(BridgeNotice notice);
    ForwardedChunk Stamp(ForwardDirection direction, const uint8_t* bytes, size_t count);

    SerialDevice& device_;
    Handlers handlers_;
    base::Clock& clock_;
    PseudoTerminal terminal_;
    // Readable when a program opens the slave.
    int openWatch_ = -1;
    WakeEvent deviceWake_;
    WakeEvent programWake_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> deviceGone_{false};
    std::atomic<bool> programOpen_{false};
    // Raised by the thread from the program while it writes to the device.
    std::atomic<bool> writingToDevice_{false};
    // Held while a chunk is written to the program and while its side is marked closed, so
    // nothing written after the close waits for the next program.
    std::mutex programSide_;
    // The program's settings as last applied; the thread from the program only.
    TerminalLineSettings programSettings_;
    // Raised when the thread from the program has ended.
    WakeEvent programThreadEnded_;
    std::thread fromProgram_;
    std::thread fromDevice_;
};

} // namespace port::posix
