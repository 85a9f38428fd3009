#include "serial/TSendThread.h"

#include "serial/TextCodec.h"

namespace serial {

TSendThread::TSendThread(TKivScomm& comm, platform::Clock& clock) : Comm(comm), clock_(clock) {}

void TSendThread::Pass() {
    clock_.Sleep(1);
    SendOne();
}

void TSendThread::WaitingPass() {
    TSendQueue& queue = Comm.SendQueue();
    if (Comm.Monitoring.load() == 0 && queue.Size() != 0) {
        queue.Wait(false, PausedLook); // nothing wakes the thread when monitoring resumes
    } else {
        queue.Wait(true, TSendQueue::Forever);
    }
    SendOne();
}

void TSendThread::SendOne() {
    if (Comm.Monitoring.load() == 0) {
        return; // texts stay queued while monitoring is paused
    }
    TSendQueue& queue = Comm.SendQueue();
    std::optional<std::string> text = queue.Take();
    if (!text) {
        return;
    }
    try {
        std::string shown;
        std::string bytes;
        if (Comm.HexSend.load() != 0) {
            shown = NormalizeHex(*text);
            if (!IsHexText(shown)) {
                return; // no longer hex text (the mode changed since it was queued): dropped
            }
            bytes = HexToBytes(shown);
        } else {
            shown = std::move(*text);
            bytes = UnescapeText(shown);
        }
        // The echo goes first, so a write that then fails still shows what was sent. While sends
        // fail, and when the queue cannot take it in time, the bytes go out without echo or count.
        if (queue.SendErrorCount.load() == 0) {
            Comm.QueueLine(MakeTrafficLine('T', clock_.LocalTimeOfDay(), shown),
                           static_cast<uint32_t>(bytes.size()));
        }
        Comm.Port.Write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        queue.SendErrorCount.store(0);
    } catch (...) {
        queue.SendErrorCount.fetch_add(1);
    }
}

} // namespace serial
