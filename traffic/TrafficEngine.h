#pragma once
// TrafficEngine: what the window does with traffic on its own thread, as one object to hold. It
// makes the parts and wires them: the send engine (SendEngine), periodic sending (PeriodicSend),
// the triggers (TriggerSend), the view pump into the receive view (ViewPump) with the user's
// auto clear (AutoClear) and auto-save staging (AutoSaveStaging), and the caret figures of the
// active view (ActiveEditFigures). Each part says what it does; the accessors give them out.
//
// Threads: GUI thread only, like every part. The cross-thread effects go through the
// connection's queues and atomic flags.

#include "base/Clock.h"
#include "base/Timer.h"
#include "engine/Connection.h"
#include "engine/Session.h"
#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"
#include "traffic/ActiveEditFigures.h"
#include "traffic/AutoClear.h"
#include "traffic/AutoSaveStaging.h"
#include "traffic/PeriodicSend.h"
#include "traffic/SendEngine.h"
#include "traffic/TriggerSend.h"
#include "traffic/ViewLines.h"
#include "traffic/ViewPump.h"

namespace traffic {

class TrafficEngine {
public:
    // On the connection of a front end's session (the window), or on a bare connection (tests
    // and benches that drive it on fakes).
    TrafficEngine(SettingsRecord& settings, text::IRichEdit& sendEdit, text::IRichEdit& findEdit,
                  text::IRichEdit& showEdit, engine::Session& session, base::ITimerFactory& timers,
                  base::Clock& clock)
        : TrafficEngine(settings, sendEdit, findEdit, showEdit, session.Link(), timers, clock) {}
    TrafficEngine(SettingsRecord& settings, text::IRichEdit& sendEdit, text::IRichEdit& findEdit,
                  text::IRichEdit& showEdit, engine::Connection& comm, base::ITimerFactory& timers,
                  base::Clock& clock);
    TrafficEngine(const TrafficEngine&) = delete;
    TrafficEngine& operator=(const TrafficEngine&) = delete;

    SendEngine& Sender() { return sender_; }
    PeriodicSend& Periodic() { return periodic_; }
    TriggerSend& Triggers() { return triggers_; }
    ViewPump& Pump() { return pump_; }
    AutoSaveStaging& AutoSave() { return autoSave_; }
    ActiveEditFigures& Figures() { return figures_; }

    // Switches auto save on or off, and with it the bound of the connection's LineQueue at once
    // (the pump's next tick would, but lines queued before it would meet the old bound).
    void SetAutoSave(bool on);
    // At the end of the program: what is staged and what waits is written now, with the lines
    // the view has not drawn yet (they are passed over, as a backlog is, should the program go
    // on); what could not be written is returned.
    AutoSaver::Left WriteAutoSaveAtExit();

private:
    SendEngine sender_;
    AutoClear autoClear_;
    AutoSaveStaging autoSave_;
    TriggerSend triggers_;
    // Made before periodic_: its timer is the first the factory makes.
    ViewPump pump_;
    PeriodicSend periodic_;
    ActiveEditFigures figures_;
};

} // namespace traffic
