#include "traffic/TriggerSend.h"

#include "text/TextCodec.h"

#include <cmath>

namespace traffic {

namespace {

constexpr int64_t MsPerDay = 86400000;

bool SameSecond(const base::TimeOfDay& a, const base::TimeOfDay& b) {
    return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second;
}

// The line's characters, read as hex digit pairs with blanks anywhere, are the bytes.
bool PairsGive(std::string_view line, std::string_view bytes) {
    std::size_t made = 0;
    int high = -1;
    for (char c : line) {
        if (c == ' ')
            continue;
        const int value = text::HexDigitValue(c);
        if (value < 0)
            return false;
        if (high < 0) {
            high = value;
            continue;
        }
        if (made == bytes.size() || (unsigned char)(bytes[made]) != high * 16 + value)
            return false;
        ++made;
        high = -1;
    }
    return high < 0 && made == bytes.size();
}

// The same characters but for blanks and the case of ASCII letters.
bool SameCharacters(const engine::TrafficData& shown, std::string_view line) {
    const std::size_t size = shown.Size();
    std::size_t at = 0;
    for (char c : line) {
        if (c == ' ')
            continue;
        while (at < size && shown.At(at) == ' ')
            ++at;
        if (at == size || text::UpperAscii(shown.At(at)) != text::UpperAscii(c))
            return false;
        ++at;
    }
    while (at < size && shown.At(at) == ' ')
        ++at;
    return at == size;
}

} // namespace

base::TimeOfDay TimeOfDayOfDateTime(double dateTime) {
    if (!std::isfinite(dateTime))
        return {};
    const double fraction = std::fabs(dateTime - std::trunc(dateTime));
    const int64_t ms = std::llround(fraction * double(MsPerDay)) % MsPerDay;
    return {int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000)};
}

double DateTimeWithTime(double dateTime, int hour, int minute, int second) {
    const double day = std::isfinite(dateTime) ? std::trunc(dateTime) : 0.0;
    const double time = double(hour * 3600 + minute * 60 + second) / 86400.0;
    // Before 30 December 1899 the day counts down while the time of day still counts up.
    return day < 0 ? day - time : day + time;
}

bool TriggerMatches(const engine::TrafficData& received, std::string_view line) {
    return received.Hex ? PairsGive(line, received.Bytes) : SameCharacters(received, line);
}

std::string TriggerFormatMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) + " is not the right format.";
}

TriggerSend::TriggerSend(const SettingsRecord& settings, SendEngine& sender, base::Clock& clock)
    : settings_(settings), sender_(sender), clock_(clock) {}

void TriggerSend::Apply() {
    copy_ = TriggerSendSettingsOf(settings_);
}

void TriggerSend::Step(const engine::TrafficData* lastReceived) {
    if (!armed_)
        return;
    if (copy_.TimingEnabled)
        TimingStep();
    if (copy_.ReceiveEnabled)
        ReceiveStep(lastReceived);
}

void TriggerSend::TimingStep() {
    // Compared to the second, so the trigger second is met whenever in it the tick comes.
    const bool atTriggerTime =
        SameSecond(clock_.LocalTimeOfDay(), TimeOfDayOfDateTime(copy_.TriggerTime));
    switch (timingState_) {
    case 0:
        if (!atTriggerTime)
            timingState_ = 1;
        return;
    case 1:
        if (atTriggerTime) {
            timingState_ = 2;
            timingStartTick_ = clock_.TickCount();
            timingCursor_ = copy_.TimingRangeFrom;
        }
        return;
    default:
        break;
    }
    // Sending: one line per interval. The elapsed time is taken modulo 2^32, so a wrap of the
    // tick counter between two sends changes nothing.
    const uint32_t now = clock_.TickCount();
    if (uint32_t(now - timingStartTick_) < uint32_t(copy_.TimingInterval))
        return;
    timingStartTick_ = now;
    switch (copy_.TimingLineMode) {
    case 0:
        timingState_ = 0;
        Send(sender_.SendEdit().CaretLine() + 1);
        return;
    case 1:
        timingState_ = 0;
        Send(copy_.TimingFixedLine);
        return;
    case 2:
        if (uint32_t(timingCursor_) > uint32_t(copy_.TimingRangeTo)) {
            timingState_ = 0; // the range is through
            return;
        }
        if (Send(timingCursor_))
            ++timingCursor_;
        else
            timingState_ = 0;
        return;
    default:
        timingState_ = 0; // no line choice: nothing to send
        return;
    }
}

void TriggerSend::ReceiveStep(const engine::TrafficData* lastReceived) {
    // A failed send of the timing trigger in this same tick has disarmed both.
    if (!armed_)
        return;
    if (receiveState_ == 1 && lastReceived && !lastReceived->Bytes.empty()) {
        for (int row = 1; row <= 10; ++row) {
            const int32_t recLine = copy_.TriggerList[row - 1].RecLine;
            if (recLine == 0)
                continue;
            const std::u16string line = sender_.SendEdit().LineText(LineIndexOf(recLine));
            if (TriggerMatches(*lastReceived, text::FromDisplayText(line))) {
                receiveState_ = 2;
                receiveStartTick_ = clock_.TickCount();
                matchedRow_ = row;
                return;
            }
        }
    } else if (receiveState_ == 2) {
        // A negative delay counts as none.
        if (int64_t(uint32_t(clock_.TickCount() - receiveStartTick_)) < copy_.TriggerDelay)
            return;
        receiveState_ = 0;
        Send(copy_.TriggerList[matchedRow_ - 1].TrigLine);
    }
}

bool TriggerSend::Send(int32_t lineNumber) {
    std::string failure;
    try {
        if (sender_.SendTimedLine(LineIndexOf(lineNumber)) == SendEngine::TimedSend::NoSuchLine)
            failure = MissingLineMessage(lineNumber);
    } catch (const engine::ConnectionError&) {
        failure = TriggerFormatMessage(lineNumber);
    }
    if (failure.empty())
        return true;
    // Disarmed before the message shows: pump ticks keep running under the message box and
    // must not try again. The status refresh then switches both triggers off.
    armed_ = false;
    sender_.ShowSendWarning(failure);
    return false;
}

} // namespace traffic
