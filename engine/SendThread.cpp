#include "engine/SendThread.h"

#include "text/TextCodec.h"

namespace engine {

SendThread::SendThread(Connection& comm, base::Clock& clock) : Comm(comm), clock_(clock) {}

void SendThread::Pass() {
    clock_.Sleep(1);
    SendOne();
}

void SendThread::WaitingPass() {
    SendQueue& queue = Comm.Queue();
    if (Comm.Monitoring.load() == 0 && queue.Size() != 0) {
        queue.Wait(false, PausedLook); // nothing wakes the thread when monitoring resumes
    } else {
        queue.Wait(true, SendQueue::Forever);
    }
    SendOne();
}

namespace {

// The part of a shown text that stands for its first `bytes` bytes: that many hex pairs, or
// the characters whose unescaping gives them ("\r" and "\n" are one byte each).
std::string_view ShownPart(std::string_view shown, bool hex, size_t bytes) {
    if (bytes == 0) {
        return {};
    }
    if (hex) {
        return shown.substr(0, bytes * 3 - 1);
    }
    size_t at = 0;
    for (size_t made = 0; made < bytes && at < shown.size(); ++made) {
        const bool escape = shown[at] == '\\' && at + 1 < shown.size() &&
                            (shown[at + 1] == 'r' || shown[at + 1] == 'n');
        at += escape ? 2 : 1;
    }
    return shown.substr(0, at);
}

} // namespace

void SendThread::SendOne() {
    if (Comm.Monitoring.load() == 0) {
        return; // texts stay queued while monitoring is paused
    }
    SendQueue& queue = Comm.Queue();
    std::optional<std::string> text = queue.Take();
    if (!text) {
        return;
    }
    try {
        std::string shown;
        std::string bytes;
        const bool hex = Comm.HexSend.load() != 0;
        if (hex) {
            shown = text::NormalizeHex(*text);
            if (!text::IsHexText(shown)) {
                return; // no longer hex text (the mode changed since it was queued): dropped
            }
            bytes = text::HexToBytes(shown);
        } else {
            shown = std::move(*text);
            bytes = text::UnescapeText(shown);
        }
        // The echo shows what the device took, stamped with the moment the write began; a
        // write cut short by the time-out, or failing, goes to the front end as unsent.
        const base::TimeOfDay began = clock_.LocalTimeOfDay();
        size_t taken = 0;
        std::string failure;
        try {
            taken = Comm.Port.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const std::exception& error) {
            failure = error.what();
        }
        if (taken != 0) {
            // When the queue cannot take the line in time, the bytes went without echo or count.
            // A text taken whole, as nearly every one is, is echoed without a walk over it.
            const std::string_view echo =
                taken == bytes.size() ? std::string_view(shown) : ShownPart(shown, hex, taken);
            Comm.QueueLine(text::MakeTrafficLine('T', began, echo), static_cast<uint32_t>(taken));
        }
        if (failure.empty() && taken == bytes.size()) {
            queue.SendErrorCount.store(0);
            return;
        }
        queue.SendErrorCount.fetch_add(1);
        Comm.NoteUnsent({std::move(shown), bytes.size(), taken,
                         failure.empty() ? TextWriteTimedOut : std::move(failure)});
    } catch (...) {
        queue.SendErrorCount.fetch_add(1);
    }
}

} // namespace engine
