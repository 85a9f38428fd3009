#pragma once
// TKivScomm: the program's one connection to a serial device. It owns the port component
// (Port), the queue of finished traffic lines (LineQueue, guarded by QueueMutex; both private)
// and the flags and counters the worker threads and the windows share.
//
// Threads:
//  - OpenPort, ClosePort, SendText, TakeLines, construction and destruction: main thread.
//  - QueueLine: the two worker threads. It and TakeLines are the two ends of LineQueue; each
//    waits for QueueMutex at most QueueWait and skips its work when the wait times out.
//  - OnNews: set by the front end before the port first opens; called on a worker thread.
//  - The atomics: any thread. HexReceive, HexSend, Monitoring are set by the main thread and
//    read by the workers on each pass; RxCount and TxCount are added to by QueueLine (under
//    QueueMutex) and reset/read by the main thread; CtsOn, DsrOn, RlsdOn and DeviceLost are
//    set by the receive thread and read by the main thread.
//  - Port: see TComPort.h.

#include "platform/TComPort.h"
#include "serial/ECom.h"
#include "serial/TSendQueue.h"
#include "serial/TimedMutex.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

inline constexpr const char* TextPortInUse =
    "Open port failure,it may be opened by other procedures.";
inline constexpr const char* TextPortMissing = "Open port failure. Com port does not exist.";
inline constexpr const char* TextNotHex = "The sending data is not hexadecimal format.";

class TKivComThread;

class TKivScomm {
public:
    static constexpr std::chrono::milliseconds QueueWait{200};

    // sendQueue must outlive the connection; it is the queue SendText appends to and the send
    // thread takes from.
    explicit TKivScomm(TSendQueue& sendQueue,
                       platform::DeviceFactory factory = platform::OpenSystemDevice);
    ~TKivScomm();
    TKivScomm(const TKivScomm&) = delete;
    TKivScomm& operator=(const TKivScomm&) = delete;

    // Opens Port with the settings the caller put on it; nothing when already open. Raises ECom:
    // TextPortInUse, TextPortMissing, or the component's own message; the component's detail
    // (such as who holds the device) follows on a line of its own.
    void OpenPort();
    // Closes Port when open.
    void ClosePort();
    // Queues one send text (nothing when Monitoring is 0 or the text is empty). In hex mode a
    // text that is not hex pair text raises ECom(TextNotHex). A full queue drops the text.
    void SendText(std::string_view text);
    // Moves every queued line, oldest first, to the end of dest; true when at least one moved.
    // False, moving nothing, when QueueMutex cannot be had within QueueWait (OnNews is then
    // called, so that a front end woken by it tries again).
    bool TakeLines(std::vector<std::string>& dest);
    // Queues one finished traffic line and adds byteCount to RxCount for a received line ("R")
    // or to TxCount for a sent one ("T"), both under QueueMutex. False, queueing and counting
    // nothing, when QueueMutex cannot be had within QueueWait.
    bool QueueLine(std::string line, uint32_t byteCount);
    // Keeps QueueMutex until the returned lock goes, as a holder elsewhere would: both ends of
    // the queue then skip their work after QueueWait. For tests of that rule.
    [[nodiscard]] std::unique_lock<TimedMutex> HoldLineQueue();

    TSendQueue& SendQueue() { return sendQueue_; }

    // Tells the front end that it has something to look at: a line went into an empty LineQueue
    // (the first since the last TakeLines), the device went away, or a TakeLines could not have
    // QueueMutex in time (the lines wait for another call). Called on a worker thread or in
    // TakeLines, without any lock held; it must return quickly (raise a flag, wake a loop) and must
    // not call back into the connection. Lines that follow before the next TakeLines call it no
    // more, so a fast device does not wake the front end once per line.
    std::function<void()> OnNews;
    void NotifyFrontEnd() {
        if (OnNews) {
            OnNews();
        }
    }

    const std::string HexSeparator = " ";
    std::atomic<uint8_t> HexReceive{1};
    std::atomic<uint8_t> HexSend{1};
    std::atomic<uint8_t> Monitoring{1};
    std::atomic<uint32_t> RxCount{0};
    std::atomic<uint32_t> TxCount{0};
    std::atomic<uint8_t> CtsOn{0};
    std::atomic<uint8_t> DsrOn{0};
    std::atomic<uint8_t> RlsdOn{0};
    // Set by the receive thread when the open device went away (unplugged); cleared by a
    // successful OpenPort. The window tells the user once and offers to close the port.
    std::atomic<bool> DeviceLost{false};

    platform::TComPort Port;

private:
    TSendQueue& sendQueue_;
    TimedMutex QueueMutex;
    std::vector<std::string> LineQueue; // guarded by QueueMutex
};

// Run after every successful open and after flow-control changes: toggles the byte size of the
// device state to re-sync the driver, purges both driver queues and has the receive thread drop
// the line it is gathering (at its next pass). Errors are swallowed. Main thread.
void ResyncPort(TKivScomm& comm, TKivComThread& receiveThread);

} // namespace serial
