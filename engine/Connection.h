#pragma once
// Connection: the program's one connection to a serial device. It owns the port component
// (Port), the queue of finished traffic lines (LineQueue, guarded by QueueMutex; both private)
// and the flags and counters the worker threads and the windows share.
//
// Threads:
//  - OpenPort, AttachPort, ClosePort, SendText, TakeLines, construction and destruction: main
//  thread.
//  - QueueLine: the two worker threads; while the port is closed, also a front end that feeds
//    the queue lines read elsewhere (the window's listener on two ports). It and TakeLines are
//    the two ends of LineQueue; each waits for QueueMutex at most QueueWait and skips its work
//    when the wait times out.
//  - LineQueueLimit: set by the front end (any thread), read by QueueLine.
//  - OnNews, OnUnsent: set by the front end before the port first opens; called on a worker
//    thread.
//  - The atomics: any thread. HexReceive, HexSend, Monitoring are set by the main thread and
//    read by the workers on each pass; RxCount and TxCount are added to by QueueLine
//    (under QueueMutex), UnsentTexts and UnsentBytes by the send thread, all reset/read by the
//    main thread; CtsOn, DsrOn, RlsdOn, ModemKnown and DeviceLost are set by the receive thread
//    and read by the main thread (a successful opening resets them while the receive thread is
//    parked).
//  - Port: see SerialPort.h.

#include "engine/ConnectionError.h"
#include "engine/OpenAttempt.h"
#include "engine/SendQueue.h"
#include "engine/TimedMutex.h"
#include "engine/TrafficLine.h"
#include "port/SerialPort.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr const char* TextPortInUse =
    "Open port failure,it may be opened by other procedures.";
inline constexpr const char* TextPortMissing = "Open port failure. Com port does not exist.";
inline constexpr const char* TextNotHex = "The sending data is not hexadecimal format.";
// Why the rest of a send text did not go when the write time-out ended its write.
inline constexpr const char* TextWriteTimedOut =
    "the device took no more within the write time-out";

class ReceiveThread;

// One entry of the connection's LineQueue as the front end takes it: a finished traffic line, or
// a gap that stands for lines the queue dropped unseen because it was full.
struct QueuedLine {
    // For a gap only its direction (Line.Way) counts.
    TrafficLine Line;
    // Data bytes of the line, or of every line the gap stands for.
    uint64_t Bytes = 0;
    bool Gap = false;

    // What the entry counts for against the queues' bounds: the characters of the line's text,
    // one for a gap.
    std::size_t TextSize() const { return Gap ? 1 : Line.TextSize(); }
};

// A send text the device did not take whole: its write time-out ended the write, or the write
// failed.
struct UnsentText {
    std::string Shown;  // the text as an echo line shows it
    uint64_t Bytes = 0; // the bytes it stands for
    uint64_t Taken = 0; // of them, those the device took (0 for a failed write: none is known)
    std::string Reason; // TextWriteTimedOut, or what the failed write said
};

class Connection {
public:
    static constexpr std::chrono::milliseconds QueueWait{200};

    // sendQueue must outlive the connection; it is the queue SendText appends to and the send
    // thread takes from.
    explicit Connection(SendQueue& sendQueue, port::DeviceFactory factory = port::OpenSystemDevice);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens Port with the settings the caller put on it; nothing when already open. Raises
    // ConnectionError: TextPortInUse, TextPortMissing, or the component's own message; the
    // component's detail (such as who holds the device) follows on a line of its own.
    void OpenPort();
    // The same for a device made elsewhere (an OpenAttempt): its failure, or a refusal of the
    // settings changed meanwhile, is raised as OpenPort raises it.
    void AttachPort(const OpenAttempt::Outcome& outcome);
    // Closes Port when open.
    void ClosePort();
    // Queues one send text as the bytes it stands for in the send mode of now (HexSend), with
    // their echo (SendDataOf; SendQueue.h says why the mode of now decides). Nothing when
    // Monitoring is 0 or the text is empty. In hex mode a text that is not hex pair text raises
    // ConnectionError(TextNotHex). A full queue drops the text.
    void SendText(std::string_view text);
    // Moves every queued entry, oldest first, to the end of dest; true when at least one moved.
    // Lines the queue dropped since the last call come first, as one gap per direction (they
    // are older than every line still queued). False, moving nothing, when QueueMutex cannot be
    // had within QueueWait (OnNews is then called, so that a front end woken by it tries again).
    bool TakeLines(std::vector<QueuedLine>& dest);
    // The same for a front end that sets no LineQueueLimit: the lines alone.
    bool TakeLines(std::vector<TrafficLine>& dest);
    // Queues one finished traffic line and adds its data bytes to RxCount for a received line
    // or to TxCount for a sent one, all under QueueMutex. False, queueing and counting nothing,
    // when QueueMutex cannot be had within QueueWait. Past LineQueueLimit the oldest waiting
    // lines are dropped (counted, for TakeLines to report); the new one stays.
    bool QueueLine(TrafficLine line);
    // Keeps QueueMutex until the returned lock goes, as a holder elsewhere would: both ends of
    // the queue then skip their work after QueueWait. For tests of that rule.
    [[nodiscard]] std::unique_lock<TimedMutex> HoldLineQueue();

    SendQueue& Queue() { return sendQueue_; }

    // Tells the front end that it has something to look at: a line went into an empty LineQueue
    // (the first since the last TakeLines), the device went away, a modem line (or whether the
    // lines are known) changed, or a TakeLines could not have QueueMutex in time (the lines wait
    // for another call). Called on a worker thread or in TakeLines, without any lock held; it
    // must return quickly (raise a flag, wake a loop) and must not call back into the connection.
    // Lines that follow before the next TakeLines call it no more, so a fast device does not
    // wake the front end once per line.
    std::function<void()> OnNews;
    void NotifyFrontEnd() {
        if (OnNews) {
            OnNews();
        }
    }
    // Tells the front end of a send text the device did not take whole (the send thread, once
    // per such text; the same rules as OnNews), after counting it in UnsentTexts and UnsentBytes.
    std::function<void(const UnsentText&)> OnUnsent;
    void NoteUnsent(const UnsentText& text);

    // The data modes and the pause as the worker threads read them on each pass. A front end
    // sets them through its session (Session::SetHexModes, Session::Pause), which says who owns
    // them.
    std::atomic<uint8_t> HexReceive{1};
    std::atomic<uint8_t> HexSend{1};
    std::atomic<uint8_t> Monitoring{1};
    // Characters of line text (QueuedLine::TextSize) LineQueue may hold before QueueLine drops
    // its oldest lines; 0 for no
    // bound. A window that cannot draw as fast as a device sends sets it, so that the lines it
    // will pass over anyway do not pile up between two of its takes.
    std::atomic<std::size_t> LineQueueLimit{0};
    // Bytes received and sent since the port opened (or the counters were reset), in 64 bits:
    // a port that runs for days passes 4 GiB.
    std::atomic<uint64_t> RxCount{0};
    std::atomic<uint64_t> TxCount{0};
    // Send texts the device did not take whole, and the bytes of them it did not take; reset
    // with TxCount.
    std::atomic<uint64_t> UnsentTexts{0};
    std::atomic<uint64_t> UnsentBytes{0};
    std::atomic<uint8_t> CtsOn{0};
    std::atomic<uint8_t> DsrOn{0};
    std::atomic<uint8_t> RlsdOn{0};
    // Whether the three lines above hold what the open device reported. False from every
    // successful opening until the first reading, and while the device cannot report them (a
    // pseudo-terminal, a raw TCP port); the lines are then 0.
    std::atomic<bool> ModemKnown{false};
    // Set by the receive thread when the open device went away (unplugged); cleared by a
    // successful OpenPort. The window tells the user once and offers to close the port.
    std::atomic<bool> DeviceLost{false};

    port::SerialPort Port;

private:
    SendQueue& sendQueue_;
    // What a successful opening starts with: the device present and its modem lines unknown.
    void Opened();
    // Drops the oldest lines until the text held is within limit, never the newest one.
    // QueueMutex held.
    void DropOldest(std::size_t limit);

    TimedMutex QueueMutex;
    // Guarded by QueueMutex: the waiting lines, the characters of their texts (TextSize), and the
    // data bytes of the lines dropped since the last TakeLines, received and sent.
    std::deque<QueuedLine> LineQueue;
    std::size_t queuedTextBytes_ = 0;
    uint64_t droppedRx_ = 0;
    uint64_t droppedTx_ = 0;
};

// Run after every successful open and after flow-control changes: toggles the byte size of the
// device state to re-sync the driver, purges both driver queues and has the receive thread drop
// the line it is gathering and read the modem lines (at its next pass). Errors are swallowed.
// Main thread.
void ResyncPort(Connection& comm, ReceiveThread& receiveThread);

} // namespace engine
