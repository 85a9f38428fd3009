#pragma once
// Session: the serial engine of one front end (the main window, ombrixa-cli, the benchmarks).
// It owns the send queue, the connection and both worker threads, made in the order they depend
// on one another and gone in the reverse order, and it is the one place that opens and closes
// the port: setting the line, opening, re-syncing, running and stopping the threads.
//
// Threads: every member on the main thread (the callback of BeginOpen and BeginReopen runs on
// the opening's worker, see OpenAttempt.h).
// The parts it hands out keep their own rules (Connection.h, SendQueue.h, ReceiveThread.h,
// SendThread.h).

#include "base/Clock.h"
#include "engine/Connection.h"
#include "engine/OpenAttempt.h"
#include "engine/ReceiveThread.h"
#include "engine/SendQueue.h"
#include "engine/SendThread.h"
#include "port/LineSettings.h"
#include "port/SerialDevice.h"
#include "port/SerialPorts.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The three grouping time-outs the receive thread reads afresh on every pass. The fields must
// outlive the session and be written through std::atomic_ref (LoadShared/StoreShared).
struct ReceiveTiming {
    uint32_t& ReadInterval;
    uint32_t& ReadTotalMultiplier;
    uint32_t& ReadTotalConstant;
};

// What the status display shows of the engine, read at one moment.
struct SessionStatus {
    bool Open = false;
    int32_t SendErrorCount = 0;
    uint64_t TxCount = 0;
    uint64_t RxCount = 0;
    // Send texts the device did not take whole, and their bytes it did not take.
    uint64_t UnsentTexts = 0;
    uint64_t UnsentBytes = 0;
    std::size_t Waiting = 0; // texts in the send queue
    port::DtrMode DtrControl = port::DtrMode::Enable;
    port::RtsMode RtsControl = port::RtsMode::Enable;
    bool CtsOn = false;
    bool DsrOn = false;
    bool RlsdOn = false;
    bool ModemKnown = false; // the three lines above are what the device reported
};

class Session {
public:
    // settleMs: how long Open and Close wait on the clock for the driver to settle.
    Session(port::DeviceFactory devices, base::Clock& clock, ReceiveTiming timing,
            uint32_t settleMs = 0);
    // Gives up an opening under way, empties the send queue and closes the port, so a send
    // thread inside a write the device does not take is released before it is joined.
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Gives the port the line settings and opens it; then the send errors count 0, the driver
    // settles, the port is re-synced, the byte counters start at 0 and both threads run.
    // ConnectionError from the opening passes through with nothing started. False, with nothing
    // started, when the port is not open after the settling.
    bool Open(const port::LineSettings& line);

    // Opening in two steps, for a front end that goes on serving its events while a slow device
    // (a network port: name lookup, connect) is made. BeginOpen gives the port the line settings
    // and starts making the device on a worker; `made` is called on that worker once the
    // outcome is there (OpenAttempt.h says what it may do); FinishOpen then does the rest of
    // Open on this thread. An opening already under way is given up first.
    void BeginOpen(const port::LineSettings& line, std::function<void()> made);
    // For a device that went away (the port must be closed): an opening with the settings the
    // port has, whose outcome comes only once the same device is back, at the same path or, for
    // a USB adapter, under its /dev/serial/by-id name at a new node (the port then takes that
    // node's name). Waiting for it costs no CPU (OpenAttempt.h). Its FinishOpen neither waits
    // for the driver to settle nor purges it: what the device sends as it comes back is kept.
    void BeginReopen(std::function<void()> made);
    // True from BeginOpen or BeginReopen until FinishOpen or CancelOpen.
    bool Opening() const { return attempt_ != nullptr; }
    // True once the opening under way has its outcome; waits for it at most `within`.
    bool OpenMade(std::chrono::milliseconds within = {}) const;
    // Finishes the opening whose outcome is there as Open finishes: ConnectionError for a device
    // that did not open, false when the port is not open after the settling, true when it runs.
    // False when no outcome is there.
    bool FinishOpen();
    // Gives up the opening under way, if any; its callback is not called after this.
    void CancelOpen();
    // Close for a device that went away and is waited for: the texts still queued stay for the
    // reopened port.
    void Suspend();
    // The stable name (/dev/serial/by-id) of the device the port opened last, "" when none.
    const std::string& StableLink() const { return stableLink_; }
    // Where the stable names are looked up (tests point it at a tree of their own).
    port::PortFolders Folders;
    // Gives up an opening or a wait for the device under way, empties the send queue, closes the
    // port, lets the driver settle and stops both threads between two passes. A failure of the
    // closing is raised afterwards, once the threads are stopped.
    void Close();
    // Close for a front end that must end now: the bytes the driver still holds for sending are
    // dropped first, so closing never waits for a device that takes no more bytes.
    void CloseNow();
    // For a front end whose input has ended: true once every queued text is written and the send
    // thread is parked. It never waits, so the caller goes on serving its own events meanwhile;
    // once it has said true, texts queued later wait for the next Open.
    bool SendingFinished();
    bool IsOpen() const { return comm_.Port.Connected(); }
    // RxCount, TxCount and the unsent figures back to 0.
    void ResetCounters();
    SessionStatus Status() const;

    SendQueue& Queue() { return sendQueue_; }
    Connection& Link() { return comm_; }
    SendThread& Sender() { return sendThread_; }
    ReceiveThread& Receiver() { return receiveThread_; }

private:
    // What follows a successful opening of the device; reopened for a device that came back.
    bool Started(bool reopened);
    // Closes the port and stops the threads; emptyQueue first for a close the user asked for.
    void Shut(bool emptyQueue);

    base::Clock& clock_;
    uint32_t settleMs_;
    // In this order: the connection appends to the send queue, the threads use the connection.
    SendQueue sendQueue_;
    Connection comm_;
    SendThread sendThread_;
    ReceiveThread receiveThread_;
    std::unique_ptr<OpenAttempt> attempt_;
    // The opening under way is a BeginReopen.
    bool reopening_ = false;
    std::string stableLink_;
};

} // namespace engine
