#include "traffic/TriggerSend.h"

#include "text/TextCodec.h"
#include "traffic/TrafficEngine.h"

#include <cmath>
#include <cstring>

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

TriggerFields TriggerFieldsOf(const std::array<uint32_t, 32>& copy) {
    TriggerFields fields;
    static_assert(sizeof fields == sizeof copy);
    std::memcpy(&fields, copy.data(), sizeof fields);
    return fields;
}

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

TriggerSend::TriggerSend(TrafficEngine& engine, base::Clock& clock)
    : engine_(engine), clock_(clock) {}

void TriggerSend::TimingStep() {
    const TriggerFields fields = TriggerFieldsOf(engine_.TriggerSettings);
    // Compared to the second, so the trigger second is met whenever in it the tick comes.
    const bool atTriggerTime =
        SameSecond(clock_.LocalTimeOfDay(), TimeOfDayOfDateTime(fields.TriggerTime));
    switch (TimingTriggerState) {
    case 0:
        if (!atTriggerTime)
            TimingTriggerState = 1;
        return;
    case 1:
        if (atTriggerTime) {
            TimingTriggerState = 2;
            TimingStartTick = clock_.TickCount();
            engine_.TimingCursor = fields.TimingRangeFrom;
        }
        return;
    default:
        break;
    }
    // Sending: one line per interval. The elapsed time is taken modulo 2^32, so a wrap of the
    // tick counter between two sends changes nothing.
    const uint32_t now = clock_.TickCount();
    if (uint32_t(now - TimingStartTick) < uint32_t(fields.TimingInterval))
        return;
    TimingStartTick = now;
    switch (fields.TimingLineMode) {
    case 0:
        TimingTriggerState = 0;
        Send(engine_.SendEdit.CaretLine() + 1);
        return;
    case 1:
        TimingTriggerState = 0;
        Send(fields.TimingFixedLine);
        return;
    case 2:
        if (uint32_t(engine_.TimingCursor) > uint32_t(fields.TimingRangeTo)) {
            TimingTriggerState = 0; // the range is through
            return;
        }
        if (Send(engine_.TimingCursor))
            ++engine_.TimingCursor;
        else
            TimingTriggerState = 0;
        return;
    default:
        TimingTriggerState = 0; // no line choice: nothing to send
        return;
    }
}

void TriggerSend::ReceiveStep(const engine::TrafficData* lastReceived) {
    // A failed send of the timing trigger in this same tick has disarmed both.
    if (!engine_.TriggersArmed)
        return;
    const TriggerFields fields = TriggerFieldsOf(engine_.TriggerSettings);
    int& state = engine_.ReceiveTriggerState;
    if (state == 1 && lastReceived && !lastReceived->Bytes.empty()) {
        for (int row = 1; row <= 10; ++row) {
            const int32_t recLine = fields.TriggerList[row - 1].RecLine;
            if (recLine == 0)
                continue;
            const std::u16string line = engine_.SendEdit.LineText(LineIndexOf(recLine));
            if (TriggerMatches(*lastReceived, text::FromDisplayText(line))) {
                state = 2;
                ReceiveStartTick = clock_.TickCount();
                MatchedRow = row;
                return;
            }
        }
    } else if (state == 2) {
        // A negative delay counts as none.
        if (int64_t(uint32_t(clock_.TickCount() - ReceiveStartTick)) < fields.TriggerDelay)
            return;
        state = 0;
        Send(fields.TriggerList[MatchedRow - 1].TrigLine);
    }
}

bool TriggerSend::Send(int32_t lineNumber) {
    std::string failure;
    try {
        if (engine_.SendTimedLine(LineIndexOf(lineNumber)) == TrafficEngine::TimedSend::NoSuchLine)
            failure = MissingLineMessage(lineNumber);
    } catch (const engine::ConnectionError&) {
        failure = TriggerFormatMessage(lineNumber);
    }
    if (failure.empty())
        return true;
    // Disarmed before the message shows: pump ticks keep running under the message box and
    // must not try again. The status refresh then switches both triggers off.
    engine_.TriggersArmed = false;
    engine_.ShowSendWarning(failure);
    return false;
}

} // namespace traffic
