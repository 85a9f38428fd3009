#pragma once
// The receive filter of the traffic view: which lines the view shows, by the filter rows of the
// settings record. Plain function without state: any thread.

#include "engine/TrafficLine.h"
#include "record/SettingsRecord.h"

namespace traffic {

// True when every filled row (ByteNumber not 0, ByteValue not empty) finds its value, case
// included, at byte ByteNumber of the data as shown (characters 3 * ByteNumber - 2 and the one
// after: the byte's hex pair, or characters of a line shown as characters).
bool PassesFilter(const SettingsRecord& settings, const engine::TrafficData& data);

} // namespace traffic
