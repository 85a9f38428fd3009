#pragma once
// TriggerSend: the two triggers, with all their state. The timing trigger waits for a time of day
// and then sends the caret line, a fixed line or a range of lines of the send editor, one interval
// apart. The receive trigger compares the last received line of each pump tick with up to ten
// lines of the send editor and, after a delay, sends the line paired with the first that matches.
// Both step inside the traffic view pump (ViewPump::PumpTick), after the tick's lines were shown,
// on the copy of the trigger settings that Apply took.
//
// Threads: GUI thread only, like the pump.

#include "base/Clock.h"
#include "engine/TrafficLine.h"
#include "record/SettingsRecord.h"
#include "traffic/SendEngine.h"
#include "traffic/SendingSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace traffic {

// Hours, minutes and seconds of a date-time (days since 30 December 1899; the fraction is the
// time of day, also for dates before that day). A value that is no number gives midnight.
base::TimeOfDay TimeOfDayOfDateTime(double dateTime);
// The date-time with its day kept and its time of day replaced.
double DateTimeWithTime(double dateTime, int hour, int minute, int second);

// Whether a line of the send editor (its bytes) answers to received data. Blanks count nowhere,
// nor the case of ASCII letters: data shown as hex pairs is answered by the line read as hex
// digit pairs giving its bytes ("0103", "01  03" and "01 03" answer 01 03), data shown as
// characters by a line of its characters.
bool TriggerMatches(const engine::TrafficData& received, std::string_view line);

// "Line " n " is not the right format."
std::string TriggerFormatMessage(int lineNumber);

class TriggerSend {
public:
    TriggerSend(const SettingsRecord& settings, SendEngine& sender, base::Clock& clock);

    // Takes the trigger settings from the record.
    void Apply();
    const TriggerSendSettings& Settings() const { return copy_; }
    // Armed by the trigger panel's "Ok" and the view-state apply; a line that cannot be sent
    // disarms both triggers.
    void SetArmed(bool armed) { armed_ = armed; }
    bool Armed() const { return armed_; }
    // The timing trigger's next line of its range (counted from 1).
    void SetTimingCursor(int32_t lineNumber) { timingCursor_ = lineNumber; }
    int32_t TimingCursor() const { return timingCursor_; }

    // The pump drew a line: the receive trigger looks at the tick's last line again.
    void LineShown() { receiveState_ = 1; }
    // One step of each enabled state machine; the pump runs them while monitoring.
    // lastReceived: the data of the tick's last line when that line was received, else null.
    void Step(const engine::TrafficData* lastReceived);
    // Armed triggers that count time (the trigger second, the send interval, the receive delay)
    // on the pump's ticks, so the pump keeps ticking.
    bool CountsTime() const { return armed_ && (copy_.TimingEnabled || copy_.ReceiveEnabled); }
    // An armed receive trigger looks at the last line of every tick.
    bool WatchesEveryTick() const { return armed_ && copy_.ReceiveEnabled; }

    // Receive trigger: 0 after a send, 1 with a line to look at, 2 waiting out the delay after
    // a match; the row that matched (counted from 1).
    int ReceiveState() const { return receiveState_; }
    int MatchedRow() const { return matchedRow_; }

private:
    void TimingStep();
    void ReceiveStep(const engine::TrafficData* lastReceived);
    // Sends the line numbered `lineNumber` (counted from 1). A line that cannot be sent (not
    // valid hex, or a line the send editor does not have) disarms both triggers, tells the user
    // and gives false.
    bool Send(int32_t lineNumber);

    const SettingsRecord& settings_;
    SendEngine& sender_;
    base::Clock& clock_;
    TriggerSendSettings copy_;
    bool armed_ = false;
    int32_t timingCursor_ = 0;
    // Timing trigger: 0 after a trigger (waits for the clock to leave the trigger second),
    // 1 waiting for the trigger second, 2 sending.
    int timingState_ = 1;
    uint32_t timingStartTick_ = 0;
    int receiveState_ = 0;
    int matchedRow_ = 0;
    uint32_t receiveStartTick_ = 0;
};

} // namespace traffic
