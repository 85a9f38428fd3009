/*
 * Connects the main thread with the workers in both directions. SendText checks outgoing text and
 * passes it to the send queue; finished traffic lines enter through QueueLine and leave in batches
 * through TakeLines. Both ends of the line queue use a timed lock, so a held mutex delays them but
 * cannot block them for good.
 */
#include "serial/TKivScomm.h"

#include "serial/TKivComThread.h"
#include "serial/TextCodec.h"

namespace serial {

TKivScomm::TKivScomm(TSendQueue& sendQueue, platform::DeviceFactory factory)
    : Port(std::move(factory)), sendQueue_(sendQueue) {
    Port.SetDeviceName("Com1");
    Port.SetBaudRate(platform::TBaudRate::br9600);
    Port.SetDataBits(8);
    Port.SetStopBits(platform::TStopBits::One);
    Port.SetParity(platform::TParity::None);
    Port.SetOutCtsFlow(false);
    Port.SetOutDsrFlow(false);
    Port.SetXonXoffIn(false);
    Port.SetXonXoffOut(false);
    Port.SetDtrControl(platform::TDTRFlowControl::Enable);
    Port.SetRtsControl(platform::TRTSFlowControl::Enable);
    Port.SetTimeouts({20, 0, 0, 100, 1000});
    Port.SetQueueSizes(4096, 4096);
}

TKivScomm::~TKivScomm() {
    Port.Close();
}

void TKivScomm::OpenPort() {
    if (Port.Connected()) {
        return;
    }
    try {
        Port.Open();
    } catch (const std::exception& error) {
        // The whole digit string is compared, so a message with further digits falls through to
        // the last throw and keeps its own text.
        std::string digits = DigitsOf(error.what());
        if (digits == "5") {
            throw ECom(1, TextPortInUse);
        }
        if (digits == "2") {
            throw ECom(1, TextPortMissing);
        }
        throw ECom(1, error.what());
    }
    // Reached only after a successful open; a failed one leaves the flag as it was.
    DeviceLost.store(false);
}

void TKivScomm::ClosePort() {
    Port.Close();
}

void TKivScomm::SendText(std::string_view text) {
    if (Monitoring.load() == 0 || text.empty()) {
        return;
    }
    // The normalized text serves the check alone; the queue gets the text as passed in.
    if (HexSend.load() != 0 && !IsHexText(NormalizeHex(text))) {
        throw ECom(1, TextNotHex);
    }
    sendQueue_.Add(std::string(text));
}

bool TKivScomm::TakeLines(std::vector<std::string>& dest) {
    std::unique_lock lock(QueueMutex, QueueWait);
    if (!lock.owns_lock() || LineQueue.empty()) {
        return false;
    }
    // An empty dest is swapped, so no line is moved singly and the queue takes over dest's
    // storage.
    if (dest.empty()) {
        dest.swap(LineQueue);
    } else {
        dest.insert(dest.end(), std::make_move_iterator(LineQueue.begin()),
                    std::make_move_iterator(LineQueue.end()));
        LineQueue.clear();
    }
    return true;
}

bool TKivScomm::QueueLine(std::string line, uint32_t byteCount) {
    std::unique_lock lock(QueueMutex, QueueWait);
    if (!lock.owns_lock()) {
        return false;
    }
    (line.starts_with('R') ? RxCount : TxCount).fetch_add(byteCount);
    LineQueue.push_back(std::move(line));
    return true;
}

std::unique_lock<TimedMutex> TKivScomm::HoldLineQueue() {
    return std::unique_lock(QueueMutex);
}

void ResyncPort(TKivScomm& comm, TKivComThread& receiveThread) {
    platform::DeviceControlBlock dcb;
    // Without a state read back there is nothing to write back.
    if (comm.Port.GetCommState(dcb)) {
        // For example 8, 5, 8: the saved size is restored by the second write. A device already at
        // 5 gets the same state twice.
        uint8_t byteSize = dcb.ByteSize;
        dcb.ByteSize = 5;
        comm.Port.SetCommState(dcb);
        dcb.ByteSize = byteSize;
        comm.Port.SetCommState(dcb);
    }
    receiveThread.Pending.store(0);
    comm.Port.ClearBuffers(true, true);
}

} // namespace serial
