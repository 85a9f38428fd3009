#pragma once
// PeriodicSend: sends the caret line, a fixed line or the lines of a range of the send editor one
// by one, on its own timer, while the connection is monitoring. It works on its copy of the
// periodic settings, taken by Apply. A line that cannot be sent stops it and tells the user.
//
// Threads: GUI thread only: the constructor, every method and the timer's ticks.

#include "base/Timer.h"
#include "engine/Connection.h"
#include "record/SettingsRecord.h"
#include "traffic/SendEngine.h"
#include "traffic/SendingSettings.h"

#include <cstdint>
#include <memory>

namespace traffic {

class PeriodicSend {
public:
    PeriodicSend(const SettingsRecord& settings, SendEngine& sender, engine::Connection& comm,
                 base::ITimerFactory& timers);

    // Takes the periodic settings from the record.
    void Apply();
    const PeriodicSendSettings& Settings() const { return copy_; }
    // Starts the timer at the interval of the copy Apply took, or stops it.
    void SetRunning(bool running);
    bool Running() const { return timer_->Enabled(); }
    uint32_t TimerInterval() const { return timer_->Interval(); }
    // The range's next line (counted from 1); a cursor outside the range starts it again.
    void SetCursor(int32_t lineNumber) { cursor_ = lineNumber; }
    int32_t Cursor() const { return cursor_; }
    // One send: what the timer does on each tick.
    void Tick();

private:
    const SettingsRecord& settings_;
    SendEngine& sender_;
    engine::Connection& comm_;
    std::unique_ptr<base::ITimer> timer_;
    PeriodicSendSettings copy_;
    int32_t cursor_ = 0;
};

} // namespace traffic
