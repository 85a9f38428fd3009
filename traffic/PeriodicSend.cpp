#include "traffic/PeriodicSend.h"

#include <string>

namespace traffic {

PeriodicSend::PeriodicSend(const SettingsRecord& settings, SendEngine& sender,
                           engine::Connection& comm, base::ITimerFactory& timers)
    : settings_(settings), sender_(sender), comm_(comm), timer_(timers.CreateTimer()) {
    timer_->SetInterval(10);
    timer_->SetOnTick([this] { Tick(); });
    timer_->SetEnabled(false);
}

void PeriodicSend::Apply() {
    copy_ = PeriodicSendSettingsOf(settings_);
}

void PeriodicSend::SetRunning(bool running) {
    if (running)
        timer_->SetInterval(uint32_t(copy_.Interval));
    timer_->SetEnabled(running);
}

// A line that cannot be sent ends periodic sending: the timer stops before the message shows,
// so no tick fires under the message box, and the status refresh releases the buttons.
void PeriodicSend::Tick() {
    if (!comm_.Monitoring.load())
        return;
    int32_t number = 0; // counted from 1
    switch (copy_.LineMode) {
    case 0:
        number = sender_.SendEdit().CaretLine() + 1;
        break;
    case 1:
        number = copy_.FixedLine;
        break;
    case 2:
        if (uint32_t(cursor_) < uint32_t(copy_.RangeFrom) ||
            uint32_t(cursor_) > uint32_t(copy_.RangeTo))
            cursor_ = copy_.RangeFrom;
        number = cursor_;
        break;
    default:
        return;
    }
    std::string failure;
    try {
        if (sender_.SendTimedLine(LineIndexOf(number)) == SendEngine::TimedSend::NoSuchLine)
            failure = MissingLineMessage(number);
        else if (copy_.LineMode == 2)
            ++cursor_;
    } catch (const engine::ConnectionError&) {
        failure = HexFormatMessage(number);
    }
    if (!failure.empty()) {
        timer_->SetEnabled(false);
        sender_.ShowSendWarning(failure);
    }
}

} // namespace traffic
