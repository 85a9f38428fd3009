#pragma once
// Session: the serial engine of one front end (the main window, ombrixa-cli, the benchmarks).
// It owns the send queue, the connection and both worker threads, made in the order they depend
// on one another and gone in the reverse order, and it is the one place that opens and closes
// the port: setting the line, opening, re-syncing, running and stopping the threads.
//
// A front end (the windows, the CLI) reaches the engine through the calls below only; the parts
// (Queue, Link, Sender, Receiver) are handed out to engine-side code and tests.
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
#include <string_view>
#include <utility>
#include <vector>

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
    // Whether an opening starts the receive and send threads (the default). A front end that
    // reads and writes the open device itself (the CLI's pass-through, through Port().Device())
    // turns them off before it opens, so the device has one reader.
    void RunWorkers(bool run) { runWorkers_ = run; }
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

    // --- what a front end does with the open engine (main thread) ---

    // Pause: while paused nothing received is queued or counted, nothing is sent and SendText
    // queues nothing; the texts already queued wait. The session is the one owner of this
    // state (the threads and the traffic engine read it from the connection's Monitoring); it
    // is kept across closing and opening the port.
    void Pause(bool paused) { comm_.Monitoring = paused ? 0 : 1; }
    bool Paused() const { return comm_.Monitoring.load() == 0; }
    // The data modes the engine works in: hex pair text or characters, received and sent. The
    // owner of the modes is the front end's stored record (the window's settings, the CLI's
    // options), which the user changes and which outlives the run; the engine keeps a copy the
    // worker threads can read at any moment, and this call is the one way to set it.
    void SetHexModes(bool hexReceive, bool hexSend);
    // Queues one send text as Connection::SendText does (ConnectionError(TextNotHex) for a text
    // that is not hex pair text in hex mode).
    void SendText(std::string_view text) { comm_.SendText(text); }
    // Whether SendText would keep a text rather than drop it for a full queue.
    bool QueueHasRoom() const { return sendQueue_.Size() < SendQueue::Capacity; }
    // Drops the texts waiting to be sent.
    void ClearQueue() { sendQueue_.Clear(); }
    // The time-outs of the port, applied to an open device at once and read by the receive
    // thread on its next pass (it is woken from a wait computed from the old values). False
    // when the port is closed or the device refuses them.
    bool SetTimeouts(const port::CommTimeouts& timeouts);
    // DTR and RTS control of the port, applied to an open device at once; a device that
    // refuses raises (SerialPort.h).
    void SetDtrControl(port::DtrMode control) { comm_.Port.SetDtrControl(control); }
    void SetRtsControl(port::RtsMode control) { comm_.Port.SetRtsControl(control); }
    // Re-syncs the open port after its flow-control properties changed (ResyncPort).
    void Resync() { ResyncPort(comm_, receiveThread_); }
    // True once the receive thread found the open device gone; false again after an opening.
    bool DeviceLost() const { return comm_.DeviceLost.load(); }
    // The device the port opens (or has open: a USB adapter may be back at a new node), and
    // its line settings as one text ("[path,baud,parity,data bits,stop bits]").
    const std::string& DeviceName() const { return comm_.Port.DeviceName(); }
    std::string LineDescription() const { return comm_.Port.Line().Description(); }
    // The state and time-outs the system holds for the open port (the driver report); false
    // when the device did not report them.
    bool ReadDriverState(port::DriverState& state) { return comm_.Port.ReadDriverState(state); }
    // The port component, for the flow-control dialog: it reads the ten flow-control
    // properties and writes them one by one, each reaching an open device at once and a
    // refusal stopping there, then calls Resync. A copy of those twenty calls here would
    // restate the port's own interface and add nothing.
    port::SerialPort& Port() { return comm_.Port; }
    // Moves the traffic lines the connection queued to the end of dest (Connection::TakeLines,
    // for a front end that sets no line queue bound).
    bool TakeLines(std::vector<TrafficLine>& dest) { return comm_.TakeLines(dest); }
    // Who is told of news (Connection::OnNews) and of send texts the device did not take
    // whole (Connection::OnUnsent); set before the port first opens. Both are called on a
    // worker thread.
    void SetNewsHandler(std::function<void()> handler) { comm_.OnNews = std::move(handler); }
    void SetUnsentHandler(std::function<void(const UnsentText&)> handler) {
        comm_.OnUnsent = std::move(handler);
    }

    // The parts, for engine-side code (the traffic engine takes the connection) and tests.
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
    bool runWorkers_ = true;
    std::string stableLink_;
};

} // namespace engine
