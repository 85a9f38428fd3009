/*
 * Copies the periodic and the trigger fields of a settings record into plain structs by value, so
 * a later change of the record shows only in a copy made after it.
 */
#include "traffic/SendingSettings.h"

#include <algorithm>

namespace traffic {

PeriodicSendSettings PeriodicSendSettingsOf(const SettingsRecord& settings) {
    // Filled by position: the order here must be the declaration order in PeriodicSendSettings.
    return {settings.PeriodicLineMode, settings.PeriodicFixedLine, settings.PeriodicRangeFrom,
            settings.PeriodicRangeTo, settings.PeriodicInterval};
}

TriggerSendSettings TriggerSendSettingsOf(const SettingsRecord& settings) {
    TriggerSendSettings copy;
    copy.TimingEnabled = settings.TimingTriggerEnabled != 0;
    copy.TriggerTime = settings.TriggerTime;
    copy.TimingLineMode = settings.TimingLineMode;
    copy.TimingFixedLine = settings.TimingFixedLine;
    copy.TimingRangeFrom = settings.TimingRangeFrom;
    copy.TimingRangeTo = settings.TimingRangeTo;
    copy.TimingInterval = settings.TimingInterval;
    copy.ReceiveEnabled = settings.ReceiveTriggerEnabled != 0;
    // The length comes from the record's array, which must not hold more rows than the ten of the
    // copy.
    std::copy(std::begin(settings.TriggerList), std::end(settings.TriggerList),
              copy.TriggerList.begin());
    copy.TriggerDelay = settings.TriggerDelay;
    return copy;
}

} // namespace traffic
