#pragma once
// The two triggers of the send engine. The timing trigger waits for a time of day and then sends
// the caret line, a fixed line or a range of lines of the send editor, one interval apart. The
// receive trigger compares the last received line of each pump tick with up to ten lines of the
// send editor and, after a delay, sends the line paired with the first that matches. Both run
// inside the traffic view pump (TrafficEngine::PumpTick), after the tick's lines were shown, on the
// engine's copy of the trigger settings.
//
// Threads: GUI thread only, like TrafficEngine.

#include "base/Clock.h"
#include "engine/TrafficLine.h"
#include "record/SettingsRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace traffic {

class TrafficEngine;

// The engine's copy of the trigger settings: the record's bytes from TimingTriggerEnabled up to
// the spare word after TriggerDelay, laid out as in the record.
struct TriggerFields {
    uint8_t TimingTriggerEnabled;
    uint8_t Reserved1[7];
    double TriggerTime;
    uint8_t TimingLineMode;
    uint8_t Reserved17[3];
    int32_t TimingFixedLine;
    int32_t TimingRangeFrom;
    int32_t TimingRangeTo;
    int32_t TimingInterval;
    uint8_t ReceiveTriggerEnabled;
    uint8_t Reserved37[3];
    TriggerRow TriggerList[10];
    int32_t TriggerDelay;
    uint8_t Reserved124[4];
};
static_assert(sizeof(TriggerFields) == 128);
static_assert(offsetof(TriggerFields, TriggerTime) ==
              offsetof(SettingsRecord, TriggerTime) -
                  offsetof(SettingsRecord, TimingTriggerEnabled));
static_assert(offsetof(TriggerFields, TriggerDelay) ==
              offsetof(SettingsRecord, TriggerDelay) -
                  offsetof(SettingsRecord, TimingTriggerEnabled));

TriggerFields TriggerFieldsOf(const std::array<uint32_t, 32>& copy);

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
    TriggerSend(TrafficEngine& engine, base::Clock& clock);

    // One step of each state machine; the pump runs them while monitoring and armed.
    void TimingStep();
    // lastReceived: the data of the tick's last line when that line was received, else null.
    void ReceiveStep(const engine::TrafficData* lastReceived);

    // Timing trigger: 0 after a trigger (waits for the clock to leave the trigger second),
    // 1 waiting for the trigger second, 2 sending.
    int TimingTriggerState = 1;
    uint32_t TimingStartTick = 0;
    // Receive trigger (its state is TrafficEngine::ReceiveTriggerState, which the pump sets): the
    // row that matched and when.
    int MatchedRow = 0;
    uint32_t ReceiveStartTick = 0;

private:
    // Sends the line numbered `lineNumber` (counted from 1). A line that cannot be sent (not
    // valid hex, or a line the send editor does not have) disarms both triggers, tells the user
    // and gives false.
    bool Send(int32_t lineNumber);

    TrafficEngine& engine_;
    base::Clock& clock_;
};

} // namespace traffic
