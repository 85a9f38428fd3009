#include "engine/Connection.h"

#include "engine/ReceiveThread.h"

namespace engine {

Connection::Connection(SendQueue& sendQueue, port::DeviceFactory factory)
    : Port(std::move(factory)), sendQueue_(sendQueue) {}

Connection::~Connection() {
    Port.Close();
}

namespace {

// The connection's error for a failed opening: its own words for a device in use or missing,
// the component's message for anything else; what the device adds (who holds it) goes on a line
// of its own.
ConnectionError OpenFailure(const std::exception& error) {
    auto* serialError = dynamic_cast<const port::SerialError*>(&error);
    const auto kind = serialError ? serialError->Kind() : port::FailureKind::Other;
    std::string text = kind == port::FailureKind::InUse     ? TextPortInUse
                       : kind == port::FailureKind::Missing ? TextPortMissing
                                                            : error.what();
    if (serialError && !serialError->Detail().empty()) {
        text += "\n" + serialError->Detail();
    }
    return ConnectionError(kind, text);
}

} // namespace

void Connection::OpenPort() {
    if (Port.Connected()) {
        return;
    }
    try {
        Port.Open();
    } catch (const std::exception& error) {
        throw OpenFailure(error);
    }
    Opened();
}

void Connection::AttachPort(const OpenAttempt::Outcome& outcome) {
    if (Port.Connected()) {
        return;
    }
    try {
        if (outcome.failure) {
            std::rethrow_exception(outcome.failure);
        }
        Port.Attach(outcome.device, outcome.recipe);
    } catch (const std::exception& error) {
        throw OpenFailure(error);
    }
    Opened();
}

// The lines read from the previous device say nothing of this one.
void Connection::Opened() {
    DeviceLost.store(false);
    ModemKnown.store(false);
    CtsOn.store(0);
    DsrOn.store(0);
    RlsdOn.store(0);
}

void Connection::ClosePort() {
    Port.Close();
}

void Connection::SendText(std::string_view text) {
    if (Monitoring.load() == 0 || text.empty()) {
        return;
    }
    std::optional<TrafficData> data = SendDataOf(text, HexSend.load() != 0);
    if (!data) {
        throw ConnectionError(port::FailureKind::Other, TextNotHex);
    }
    sendQueue_.Add(std::move(*data));
}

bool Connection::TakeLines(std::vector<QueuedLine>& dest) {
    std::unique_lock lock(QueueMutex, QueueWait);
    if (!lock.owns_lock()) {
        // The lines stay, and no new line will tell of them while they do: the front end is
        // told again, so that it comes back for them.
        NotifyFrontEnd();
        return false;
    }
    if (LineQueue.empty() && droppedRx_ == 0 && droppedTx_ == 0) {
        return false;
    }
    for (auto [way, dropped] :
         {std::pair{Direction::Received, &droppedRx_}, std::pair{Direction::Sent, &droppedTx_}}) {
        if (*dropped != 0) {
            dest.push_back({TrafficLine{way, {}, {}}, *dropped, true});
            *dropped = 0;
        }
    }
    dest.insert(dest.end(), std::make_move_iterator(LineQueue.begin()),
                std::make_move_iterator(LineQueue.end()));
    LineQueue.clear();
    queuedTextBytes_ = 0;
    return true;
}

bool Connection::TakeLines(std::vector<TrafficLine>& dest) {
    std::vector<QueuedLine> taken;
    if (!TakeLines(taken)) {
        return false;
    }
    dest.reserve(dest.size() + taken.size());
    for (QueuedLine& line : taken) {
        if (!line.Gap) {
            dest.push_back(std::move(line.Line));
        }
    }
    return true;
}

bool Connection::QueueLine(TrafficLine line) {
    std::unique_lock lock(QueueMutex, QueueWait);
    if (!lock.owns_lock()) {
        return false;
    }
    const uint64_t byteCount = line.Data.Bytes.size();
    (line.Received() ? RxCount : TxCount).fetch_add(byteCount);
    const bool first = LineQueue.empty();
    queuedTextBytes_ += line.TextSize();
    LineQueue.push_back({std::move(line), byteCount, false});
    if (const std::size_t limit = LineQueueLimit.load(); limit != 0) {
        DropOldest(limit);
    }
    lock.unlock();
    if (first) {
        NotifyFrontEnd();
    }
    return true;
}

void Connection::DropOldest(std::size_t limit) {
    while (queuedTextBytes_ > limit && LineQueue.size() > 1) {
        const QueuedLine& oldest = LineQueue.front();
        (oldest.Line.Received() ? droppedRx_ : droppedTx_) += oldest.Bytes;
        queuedTextBytes_ -= oldest.TextSize();
        LineQueue.pop_front();
    }
}

void Connection::NoteUnsent(const UnsentText& text) {
    UnsentTexts.fetch_add(1);
    UnsentBytes.fetch_add(text.Bytes - text.Taken);
    if (OnUnsent) {
        OnUnsent(text);
    }
}

std::unique_lock<TimedMutex> Connection::HoldLineQueue() {
    return std::unique_lock(QueueMutex);
}

void ResyncPort(Connection& comm, ReceiveThread& receiveThread) {
    port::DeviceControlBlock dcb;
    // Without a state read back there is nothing to write back.
    if (comm.Port.GetCommState(dcb)) {
        uint8_t byteSize = dcb.ByteSize;
        dcb.ByteSize = 5;
        comm.Port.SetCommState(dcb);
        dcb.ByteSize = byteSize;
        comm.Port.SetCommState(dcb);
    }
    // The receive thread drops the line it is gathering at the start of its next pass, so its
    // buffer and count are written by itself alone (a count cleared from here could land between
    // its read and its count). Asked after the purge, so that pass also drops what it read
    // before the purge.
    comm.Port.ClearBuffers(true, true);
    receiveThread.DiscardPendingLine();
    receiveThread.ReadModemLinesSoon();
}

} // namespace engine
