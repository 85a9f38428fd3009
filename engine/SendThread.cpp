#include "engine/SendThread.h"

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

void SendThread::SendOne() {
    if (Comm.Monitoring.load() == 0) {
        return; // texts stay queued while monitoring is paused
    }
    SendQueue& queue = Comm.Queue();
    std::optional<TrafficData> text = queue.Take();
    if (!text) {
        return;
    }
    try {
        const std::string& bytes = text->Bytes;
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
        const bool whole = failure.empty() && taken == bytes.size();
        const size_t total = bytes.size();
        if (taken != 0) {
            // When the queue cannot take the line in time, the bytes went without echo or count.
            // A text taken whole, as nearly every one is, is echoed as it is.
            Comm.QueueLine({Direction::Sent, began, whole ? std::move(*text) : text->Front(taken)});
        }
        if (whole) {
            queue.SendErrorCount.store(0);
            return;
        }
        queue.SendErrorCount.fetch_add(1);
        Comm.NoteUnsent(
            {text->Text(), total, taken, failure.empty() ? TextWriteTimedOut : std::move(failure)});
    } catch (...) {
        queue.SendErrorCount.fetch_add(1);
    }
}

} // namespace engine
