#pragma once
// The engine's copy of what periodic and trigger sending use from the settings record: taken
// when the settings are applied (start-up and the panels' "Ok"), so that what the panels show
// while the user edits them does not reach a running timer half done. Plain values; the thread
// that applies them (the GUI thread).

#include "record/SettingsRecord.h"

#include <array>
#include <cstdint>

namespace traffic {

struct PeriodicSendSettings {
    uint32_t LineMode = 0; // 0 caret line, 1 fixed line, 2 range
    int32_t FixedLine = 0;
    int32_t RangeFrom = 0;
    int32_t RangeTo = 0;
    int32_t Interval = 0; // ms
};

struct TriggerSendSettings {
    bool TimingEnabled = false;
    double TriggerTime = 0; // a date-time: only its time of day counts
    uint8_t TimingLineMode = 0;
    int32_t TimingFixedLine = 0;
    int32_t TimingRangeFrom = 0;
    int32_t TimingRangeTo = 0;
    int32_t TimingInterval = 0; // ms
    bool ReceiveEnabled = false;
    std::array<TriggerRow, 10> TriggerList{};
    int32_t TriggerDelay = 0; // ms
};

PeriodicSendSettings PeriodicSendSettingsOf(const SettingsRecord& settings);
TriggerSendSettings TriggerSendSettingsOf(const SettingsRecord& settings);

} // namespace traffic
