#include "port/win32/Win32SerialDevice.h"

#include "base/win32/Win32Error.h"
#include "port/WakeEvent.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cwctype>
#include <mutex>
#include <optional>
#include <utility>

namespace port::win32 {
namespace {

// Errors that mean the device itself is gone (a USB adapter pulled out, a virtual port taken
// away): the driver then refuses every call on the handle.
bool IsGoneError(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED: // what an unplugged USB serial adapter answers on Windows
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_GEN_FAILURE:
    case ERROR_INVALID_HANDLE:
    case ERROR_BROKEN_PIPE:
    case ERROR_NOT_READY: // wine, for a pseudo-terminal whose far end has closed
        return true;
    default:
        return false;
    }
}

class Win32SerialDevice final : public SerialDevice {
public:
    Win32SerialDevice(HANDLE handle, HANDLE claim)
        : handle_(handle), claim_(claim), abort_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          readDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          writeDone_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          arrived_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        if (!abort_ || !readDone_ || !writeDone_ || !arrived_) {
            const DWORD error = GetLastError();
            Release();
            throw OpenFailure(error);
        }
    }

    ~Win32SerialDevice() override { Release(); }

    bool SetState(const DeviceControlBlock& dcb) override {
        if (dcb.BaudRate == 0) {
            return false;
        }
        DCB state = ToWin32(dcb);
        if (!SetCommState(handle_, &state)) {
            return NoteFailure();
        }
        std::lock_guard lock(mutex_);
        requested_ = dcb;
        return true;
    }

    bool GetState(DeviceControlBlock& dcb) override {
        DCB state{};
        state.DCBlength = sizeof state;
        if (!GetCommState(handle_, &state)) {
            return NoteFailure();
        }
        dcb = FromWin32(state);
        return true;
    }

    // The driver holds the whole state, every member and flag as GetCommState reports it; of the
    // time-outs only the write ones are the driver's (see SetTimeouts), so they count as ours.
    bool ReadDriverState(DriverState& state) override {
        DCB system{};
        system.DCBlength = sizeof system;
        if (!GetCommState(handle_, &system)) {
            return NoteFailure();
        }
        state = DriverState{};
        if (!GetTimeouts(state.Timeouts)) {
            return false;
        }
        state.Dcb = FromWin32(system);
        {
            std::lock_guard lock(mutex_);
            state.Requested = requested_;
        }
        state.MembersFromSystem = (1u << unsigned(DcbMember::Count)) - 1;
        state.FlagBitsFromSystem = (1u << DcbFlagBits) - 1;
        return true;
    }

    // The driver gets the write time-outs as they are and read time-outs that make every read
    // return at once with what has arrived: the receive thread groups the bytes into lines by
    // the read time-outs itself, which are kept here for GetTimeouts.
    bool SetTimeouts(const CommTimeouts& timeouts) override {
        COMMTIMEOUTS driver{MAXDWORD, 0, 0, timeouts.WriteTotalTimeoutMultiplier,
                            timeouts.WriteTotalTimeoutConstant};
        if (!SetCommTimeouts(handle_, &driver)) {
            return NoteFailure();
        }
        std::lock_guard lock(mutex_);
        timeouts_ = timeouts;
        return true;
    }

    bool GetTimeouts(CommTimeouts& timeouts) override {
        COMMTIMEOUTS driver{};
        if (!GetCommTimeouts(handle_, &driver)) {
            return NoteFailure();
        }
        std::lock_guard lock(mutex_);
        timeouts = timeouts_;
        timeouts.WriteTotalTimeoutMultiplier = driver.WriteTotalTimeoutMultiplier;
        timeouts.WriteTotalTimeoutConstant = driver.WriteTotalTimeoutConstant;
        return true;
    }

    // A driver that sizes its queues itself may refuse; the port works either way.
    bool SetQueueSizes(uint32_t input, uint32_t output) override {
        (void)SetupComm(handle_, input, output);
        return true;
    }

    bool BytesWaiting(uint32_t& count) override {
        if (lost_.load()) {
            return false;
        }
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(handle_, &errors, &status)) {
            return NoteFailure();
        }
        count = status.cbInQue;
        return true;
    }

    // The bits of GetCommModemStatus are ours (SerialTypes.h). A port without modem lines (a
    // virtual one) fails the call; so does one that has gone away.
    ModemReport ModemStatus(uint32_t& status) override {
        DWORD lines = 0;
        if (!GetCommModemStatus(handle_, &lines)) {
            NoteFailure();
            return lost_.load() ? ModemReport::Failed : ModemReport::NotReported;
        }
        status = lines & (MS_CTS_ON | MS_DSR_ON | MS_RING_ON | MS_RLSD_ON);
        return ModemReport::Lines;
    }

    // An overlapped WaitCommEvent for EV_RXCHAR, left pending from one call to the next, and the
    // wake event in one wait. EV_RXCHAR announces only bytes that arrive after the call, so the
    // queue is looked at once the event wait is under way. A driver that cannot wait for events
    // (it refuses the call, or ends the wait without an event: wine does so on a pseudo-terminal
    // after about 10 ms) has its queue looked at every PollSliceMs instead, inside this call, so
    // the receive thread still wakes only for bytes, the wake flag or its time.
    WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs) override {
        const auto start = std::chrono::steady_clock::now();
        if (const auto end = QueueEnd(wake, timeoutMs)) {
            return *end;
        }
        if (eventWaitWorks_ && StartEventWait()) {
            if (const auto end = QueueEnd(wake, timeoutMs)) {
                return *end;
            }
            const WaitEnd end = WakeEvent::WaitForHandle(arrived_, wake, timeoutMs);
            if (end != WaitEnd::Ready || EventWaitFoundInput()) {
                return end;
            }
            eventWaitWorks_ = false;
        }
        return PollForInput(wake, timeoutMs, start);
    }

    // Clears the queues; a write under way is left to finish or time out.
    bool Purge(bool input, bool output) override {
        const DWORD flags = (input ? PURGE_RXCLEAR : 0) | (output ? PURGE_TXCLEAR : 0);
        return flags == 0 || PurgeComm(handle_, flags) != 0;
    }

    size_t Read(uint8_t* buffer, size_t count) override {
        if (lost_.load()) {
            throw SerialError(FailureKind::Gone, GoneMessage);
        }
        // Only what has arrived is asked for, so the read never waits for more, whatever a
        // driver makes of the read time-outs (wine leaves a read of an empty queue pending).
        uint32_t waiting = 0;
        if (!BytesWaiting(waiting)) {
            if (lost_.load()) {
                throw SerialError(FailureKind::Gone, GoneMessage);
            }
            Fail("Read", GetLastError());
        }
        const DWORD want = ChunkOf(std::min<size_t>(count, waiting));
        if (want == 0) {
            return 0;
        }
        return Transfer(readDone_, "Read", [&](OVERLAPPED& call, DWORD& done) {
            return ReadFile(handle_, buffer, want, &done, &call);
        });
    }

    size_t Write(const uint8_t* bytes, size_t count) override {
        size_t written = 0;
        while (written < count) {
            if (aborted_.load()) {
                throw SerialError("The port was closed during the write.");
            }
            const DWORD want = ChunkOf(count - written);
            const DWORD done = Transfer(writeDone_, "Write", [&](OVERLAPPED& call, DWORD& n) {
                return WriteFile(handle_, bytes + written, want, &n, &call);
            });
            written += done;
            if (done < want) {
                break; // the driver's write time-out ended the write
            }
        }
        return written;
    }

    void Abort() override {
        aborted_.store(true);
        SetEvent(abort_);
    }

    bool Lost() const override { return lost_.load(); }

private:
    static constexpr uint32_t PollSliceMs = 10;
    // fBinary ... fAbortOnError; the bits above are the structure's padding.
    static constexpr unsigned DcbFlagBits = 15;

    // Starts the event wait unless one is pending; false when the driver cannot wait for
    // events (from then on the queue is polled).
    bool StartEventWait() {
        if (eventPending_) {
            return true;
        }
        if (!maskSet_) {
            if (!SetCommMask(handle_, EV_RXCHAR)) {
                NoteFailure();
                eventWaitWorks_ = false;
                return false;
            }
            maskSet_ = true;
        }
        eventCall_ = OVERLAPPED{};
        eventCall_.hEvent = arrived_;
        ResetEvent(arrived_);
        eventMask_ = 0;
        if (WaitCommEvent(handle_, &eventMask_, &eventCall_)) {
            SetEvent(arrived_); // done at once: the wait that follows returns Ready
            eventPending_ = true;
            return true;
        }
        if (GetLastError() != ERROR_IO_PENDING) {
            NoteFailure();
            eventWaitWorks_ = false;
            return false;
        }
        eventPending_ = true;
        return true;
    }

    // The event wait has ended: true for bytes (or a failure the next read reports), false when
    // the driver ended it without news.
    bool EventWaitFoundInput() {
        eventPending_ = false;
        DWORD ignored = 0;
        if (!GetOverlappedResult(handle_, &eventCall_, &ignored, FALSE)) {
            NoteFailure(); // a vanished device: the next read says so
            return lost_.load();
        }
        return (eventMask_ & EV_RXCHAR) != 0;
    }

    // How a look at the input queue ends a wait: Ready for bytes or a vanished device (the next
    // read reports it), nothing for an empty queue. A failure the device does not recognise ends
    // the wait too, for the next read to report, but only after up to PollSliceMs (or the wake
    // flag), so that a failure that persists costs one pass every PollSliceMs, never a spin.
    std::optional<WaitEnd> QueueEnd(WakeEvent& wake, uint32_t timeoutMs) {
        uint32_t waiting = 0;
        if (BytesWaiting(waiting)) {
            return waiting != 0 ? std::optional(WaitEnd::Ready) : std::nullopt;
        }
        if (lost_.load()) {
            return WaitEnd::Ready;
        }
        const WaitEnd end =
            WakeEvent::WaitForHandle(nullptr, wake, std::min(timeoutMs, PollSliceMs));
        return end == WaitEnd::Woken ? WaitEnd::Woken : WaitEnd::Ready;
    }

    // The queue looked at every PollSliceMs until bytes wait (Ready), the wake flag is up
    // (Woken) or timeoutMs from start passed (TimedOut).
    WaitEnd PollForInput(WakeEvent& wake, uint32_t timeoutMs,
                         std::chrono::steady_clock::time_point start) {
        for (;;) {
            if (const auto end = QueueEnd(wake, timeoutMs)) {
                return *end;
            }
            uint32_t slice = PollSliceMs;
            if (timeoutMs != WakeEvent::Forever) {
                const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
                if (elapsed >= timeoutMs) {
                    return WaitEnd::TimedOut;
                }
                slice = std::min<uint32_t>(slice, timeoutMs - uint32_t(elapsed));
            }
            if (WakeEvent::WaitForHandle(nullptr, wake, slice) == WaitEnd::Woken) {
                return WaitEnd::Woken;
            }
        }
    }

    static DWORD ChunkOf(size_t count) { return DWORD(std::min<size_t>(count, 1u << 30)); }

    // One overlapped read or write: started by start(call, done), then waited for until it
    // completes or the port is closed (which cancels it). The bytes moved.
    template <typename Start> DWORD Transfer(HANDLE done, const char* what, Start start) {
        OVERLAPPED call{};
        call.hEvent = done;
        ResetEvent(done);
        DWORD moved = 0;
        if (start(call, moved)) {
            return moved;
        }
        DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING) {
            Fail(what, error);
        }
        const HANDLE ends[2] = {done, abort_};
        if (WaitForMultipleObjects(2, ends, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(handle_, &call);
            GetOverlappedResult(handle_, &call, &moved, TRUE);
            throw SerialError("The port was closed during the " + Lower(what) + ".");
        }
        if (!GetOverlappedResult(handle_, &call, &moved, TRUE)) {
            Fail(what, GetLastError());
        }
        return moved;
    }

    static std::string Lower(const char* what) {
        std::string text(what);
        text[0] = char(text[0] - 'A' + 'a');
        return text;
    }

    bool NoteFailure() {
        if (IsGoneError(GetLastError())) {
            lost_.store(true);
        }
        return false;
    }

    [[noreturn]] void Fail(const char* what, DWORD error) {
        if (IsGoneError(error)) {
            lost_.store(true);
            throw SerialError(FailureKind::Gone, GoneMessage);
        }
        throw SerialError(std::string(what) + " failed: " + base::win32::ErrorText(error) + ".");
    }

    void Release() {
        if (eventPending_) {
            // The system writes into eventCall_ and eventMask_ until the wait is over.
            DWORD ignored = 0;
            CancelIoEx(handle_, &eventCall_);
            GetOverlappedResult(handle_, &eventCall_, &ignored, TRUE);
            eventPending_ = false;
        }
        for (HANDLE event : {abort_, readDone_, writeDone_, arrived_, claim_}) {
            if (event) {
                CloseHandle(event);
            }
        }
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        }
    }

    HANDLE handle_;
    HANDLE claim_ = nullptr; // the port's name claimed for this program (ClaimPort)
    HANDLE abort_;           // set by Abort: ends a waiting write or read
    HANDLE readDone_;        // the receive thread's overlapped read
    HANDLE writeDone_;       // the send thread's overlapped write
    HANDLE arrived_;         // the receive thread's overlapped WaitCommEvent
    // The event wait, the receive thread's alone.
    OVERLAPPED eventCall_{};
    DWORD eventMask_ = 0;
    bool eventPending_ = false;
    bool maskSet_ = false;
    bool eventWaitWorks_ = true;
    std::atomic<bool> lost_{false};
    std::atomic<bool> aborted_{false};
    std::mutex mutex_;
    CommTimeouts timeouts_;
    DeviceControlBlock requested_; // the state last set
};

// A named object per port, held while the port is open: a second open of the port by this
// program, in this process or another, is refused as in use even where the driver would allow
// it (wine's COM ports ignore the exclusive share mode). Null when the port is taken.
HANDLE ClaimPort(const std::wstring& path) {
    std::wstring name = L"Local\\Kestrova.Ombrixa.Port.";
    for (wchar_t c : path) {
        name += c == L'\\' ? L'_' : wchar_t(towupper(c));
    }
    HANDLE claim = CreateMutexW(nullptr, FALSE, name.c_str());
    if (claim && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(claim);
        return nullptr;
    }
    if (!claim) {
        throw OpenFailure(GetLastError());
    }
    return claim;
}

} // namespace

std::unique_ptr<SerialDevice> OpenWin32Device(const std::string& name) {
    const std::wstring path = DevicePath(name);
    HANDLE claim = ClaimPort(path);
    if (!claim) {
        throw SerialError(FailureKind::InUse, InUseMessage);
    }
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        CloseHandle(claim);
        throw OpenFailure(error);
    }
    // Only a communications device has a state; a file or another device has none.
    DCB state{};
    state.DCBlength = sizeof state;
    if (!GetCommState(handle, &state)) {
        CloseHandle(handle);
        CloseHandle(claim);
        throw SerialError(FailureKind::NotSerialPort, NotSerialMessage);
    }
    return std::make_unique<Win32SerialDevice>(handle, claim);
}

} // namespace port::win32
