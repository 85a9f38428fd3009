#include "engine/Session.h"

#include <chrono>
#include <exception>

namespace engine {

Session::Session(port::DeviceFactory devices, base::Clock& clock, ReceiveTiming timing,
                 uint32_t settleMs)
    : clock_(clock), settleMs_(settleMs), comm_(sendQueue_, std::move(devices)),
      sendThread_(comm_, clock),
      receiveThread_(comm_, clock, timing.ReadInterval, timing.ReadTotalMultiplier,
                     timing.ReadTotalConstant) {}

Session::~Session() {
    CancelOpen();
    sendQueue_.Clear();
    try {
        comm_.ClosePort();
    } catch (const std::exception&) {
        // Nothing is left to tell.
    }
}

bool Session::Open(const port::LineSettings& line) {
    CancelOpen();
    comm_.Port.SetLineSettings(line);
    comm_.OpenPort();
    return Started(false);
}

void Session::BeginOpen(const port::LineSettings& line, std::function<void()> made) {
    CancelOpen();
    comm_.Port.SetLineSettings(line);
    attempt_ = std::make_unique<OpenAttempt>(comm_.Port.Recipe(), std::move(made));
    reopening_ = false;
}

void Session::BeginReopen(std::function<void()> made) {
    CancelOpen();
    const std::string& name = comm_.Port.DeviceName();
    attempt_ =
        std::make_unique<OpenAttempt>(comm_.Port.Recipe(), std::move(made),
                                      std::make_unique<port::DeviceReturnWatch>(name, stableLink_));
    reopening_ = true;
}

bool Session::OpenMade(std::chrono::milliseconds within) const {
    return attempt_ && attempt_->WaitFinished(within);
}

bool Session::FinishOpen() {
    if (!OpenMade()) {
        return false;
    }
    const OpenAttempt::Outcome outcome = attempt_->Take();
    attempt_.reset();
    comm_.AttachPort(outcome);
    return Started(reopening_);
}

void Session::CancelOpen() {
    attempt_.reset();
}

bool Session::Started(bool reopened) {
    sendQueue_.SendErrorCount = 0;
    // A device that came back was opened and given its settings on the attempt's worker, and it
    // may be sending already: what it sent is the user's data, so it is neither purged nor left
    // to pile up while the driver settles.
    if (!reopened) {
        clock_.Sleep(settleMs_);
    }
    if (!comm_.Port.Connected()) {
        return false;
    }
    stableLink_ = port::StableLinkOf(comm_.Port.DeviceName(), Folders);
    if (!reopened) {
        ResyncPort(comm_, receiveThread_);
    }
    // Before the threads start: a line they queue at once must be counted, not wiped.
    ResetCounters();
    if (runWorkers_) {
        receiveThread_.Start();
        sendThread_.Start();
    }
    return true;
}

void Session::Close() {
    Shut(true);
}

void Session::Suspend() {
    Shut(false);
}

void Session::Shut(bool emptyQueue) {
    CancelOpen();
    if (emptyQueue) {
        sendQueue_.Clear();
    }
    std::exception_ptr failure;
    try {
        comm_.ClosePort();
    } catch (...) {
        failure = std::current_exception();
    }
    clock_.Sleep(settleMs_);
    receiveThread_.Stop();
    sendThread_.Stop();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Session::CloseNow() {
    sendQueue_.Clear();
    comm_.Port.ClearBuffers(false, true);
    Close();
}

bool Session::SendingFinished() {
    // A text leaves the queue inside a pass and is written in that same pass, so an empty queue
    // and a parked thread mean every text is out.
    return sendQueue_.Size() == 0 && sendThread_.Stop(std::chrono::milliseconds(0));
}

void Session::ResetCounters() {
    comm_.RxCount = 0;
    comm_.TxCount = 0;
    comm_.UnsentTexts = 0;
    comm_.UnsentBytes = 0;
}

void Session::SetHexModes(bool hexReceive, bool hexSend) {
    comm_.HexReceive = hexReceive ? 1 : 0;
    comm_.HexSend = hexSend ? 1 : 0;
}

bool Session::SetTimeouts(const port::CommTimeouts& timeouts) {
    const bool applied = comm_.Port.SetCommTimeouts(timeouts);
    receiveThread_.Wake();
    return applied;
}

SessionStatus Session::Status() const {
    const port::SerialPort& port = comm_.Port;
    SessionStatus status;
    status.Open = port.Connected();
    status.SendErrorCount = sendQueue_.SendErrorCount.load();
    status.TxCount = comm_.TxCount.load();
    status.UnsentTexts = comm_.UnsentTexts.load();
    status.UnsentBytes = comm_.UnsentBytes.load();
    status.RxCount = comm_.RxCount.load();
    status.Waiting = sendQueue_.Size();
    status.DtrControl = port.DtrControl();
    status.RtsControl = port.RtsControl();
    status.CtsOn = comm_.CtsOn.load() != 0;
    status.DsrOn = comm_.DsrOn.load() != 0;
    status.RlsdOn = comm_.RlsdOn.load() != 0;
    status.ModemKnown = comm_.ModemKnown.load();
    return status;
}

} // namespace engine
