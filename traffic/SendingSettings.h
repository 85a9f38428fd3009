#pragma once
// The one copy of what periodic and trigger sending use from the settings record, made when the
// settings are applied (start-up and the window's view-state apply, which the panels' "Ok" runs);
// PeriodicSend and TriggerSend read nothing else. Plain values; made and read on the GUI thread.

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
