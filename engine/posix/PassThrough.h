#pragma once
// The pass-through on an open port (POSIX systems): a program opens a link as if it were the
// device, and every byte either side sends reaches the other unchanged at once
// (port/posix/PtyBridge.h). What the device sent becomes received lines, what the program sent
// sent lines, each direction grouped by the read time-outs as the receive thread groups received
// bytes (engine/ChunkGrouper.h), and the lines go into the connection's line queue
// (Connection::QueueLine) like any traffic: counted in RxCount and TxCount, announced through
// OnNews, shown as HexReceive and HexSend say at the moment a line closes. While the connection
// is not monitoring (paused) the bytes still pass, but no line is queued or counted.
//
// The session must have the device open with its receive and send threads not started
// (Session::RunWorkers(false)), so the bridge is the device's one reader and writer.
//
// Threads: three of its own. The bridge's two only copy each chunk and notice and wake the
// third, which groups, closes the lines whose time-outs ran out and queues them, so forwarding
// never waits for the line queue. When the device goes away the line thread queues what it
// gathered, keeps the notice, sets the connection's DeviceLost and tells the front end, as the
// receive thread does for a device it reads. Construction, destruction, TakeNotices and the
// queries: any one thread (the front end's main thread); ProgramConnected and DeviceGone: any.

#include "base/Clock.h"
#include "engine/ChunkGrouper.h"
#include "engine/Connection.h"
#include "port/SerialTypes.h"
#include "port/WakeEvent.h"
#include "port/posix/PtyBridge.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::posix {

class PassThrough {
public:
    // Makes the link to a new pseudo-terminal for the connection's open device and starts
    // forwarding; rules are the grouping time-outs. Raises port::SerialError when the port is
    // not open or the link or the pair cannot be made (the message says why).
    PassThrough(Connection& comm, const std::string& linkPath, const port::CommTimeouts& rules,
                base::Clock& clock = base::SystemClock());
    // Stops forwarding, hangs up the program's side and removes the link; the lines gathered
    // so far are closed and queued first.
    ~PassThrough();
    PassThrough(const PassThrough&) = delete;
    PassThrough& operator=(const PassThrough&) = delete;

    const std::string& LinkPath() const { return bridge_->LinkPath(); }
    const std::string& SlavePath() const { return bridge_->SlavePath(); }
    const port::posix::CarriedSettings& Carried() const { return bridge_->Carried(); }
    bool ProgramConnected() const { return bridge_->ProgramConnected(); }
    // The device went away: the link is gone and the program's side hung up.
    bool DeviceGone() const { return bridge_->DeviceGone(); }
    // The bridge's notices since the last take, oldest first; each came with OnNews.
    std::vector<port::posix::BridgeNotice> TakeNotices();

private:
    struct Chunk {
        port::posix::ForwardDirection Direction;
        std::vector<uint8_t> Bytes;
        uint32_t Tick;
        base::TimeOfDay Time;
    };

    void Hand(const port::posix::ForwardedChunk& chunk);
    void Hand(const port::posix::BridgeNotice& notice);
    void GroupLines();
    // Groups what the bridge handed over and queues the lines that closed (all of them with
    // `all`); true when the device went away.
    bool TakeHandover(bool all);
    void Queue(std::vector<TrafficLine>& lines);

    Connection& comm_;
    base::Clock& clock_;
    // Kept, so it outlives the bridge whatever the port does meanwhile.
    std::shared_ptr<port::SerialDevice> device_;
    ChunkGrouper fromDevice_;
    ChunkGrouper fromProgram_;
    // The bridge's threads hand to the line thread under handoverMutex_.
    std::mutex handoverMutex_;
    std::vector<Chunk> chunks_;
    std::vector<port::posix::BridgeNotice> handedNotices_;
    // What the line thread took and closed on its last wake; the line thread only.
    std::vector<Chunk> takenChunks_;
    std::vector<port::posix::BridgeNotice> takenNotices_;
    std::vector<TrafficLine> closedLines_;
    port::WakeEvent wake_;
    std::atomic<bool> stopping_{false};
    // What the front end has not taken yet.
    std::mutex noticesMutex_;
    std::vector<port::posix::BridgeNotice> notices_;
    std::thread lineThread_;
    std::unique_ptr<port::posix::PtyBridge> bridge_;
};

// The text that tells the user of a notice ("A program opened /tmp/ttyV0."); "" for one that
// tells nothing (a purge). Any thread.
std::string NoticeText(const port::posix::BridgeNotice& notice, const std::string& link);
// The settings a program cannot pass on to the device, as a list ("data bits, parity, ..."); ""
// when it passes everything on.
std::string NotCarriedList(const port::posix::CarriedSettings& carried);

} // namespace engine::posix
