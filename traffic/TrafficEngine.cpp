/*
 * Makes the traffic parts, each from parts made before it, and keeps auto save and the pump in
 * step when it is switched and at exit.
 */
#include "traffic/TrafficEngine.h"

namespace traffic {

TrafficEngine::TrafficEngine(SettingsRecord& settings, text::IRichEdit& sendEdit,
                             text::IRichEdit& findEdit, text::IRichEdit& showEdit,
                             engine::Connection& comm, base::ITimerFactory& timers,
                             base::Clock& clock)
    : sender_(settings, sendEdit, comm), autoClear_(settings, showEdit),
      autoSave_(settings, findEdit, clock), triggers_(settings, sender_, clock),
      pump_(settings, showEdit, findEdit, comm, timers, clock, autoClear_, autoSave_, triggers_),
      periodic_(settings, sender_, comm, timers), figures_(sendEdit, showEdit, comm) {}

void TrafficEngine::SetAutoSave(bool on) {
    autoSave_.SetEnabled(on);
    pump_.HoldLineQueueToView();
}

AutoSaver::Left TrafficEngine::WriteAutoSaveAtExit() {
    // Passed over first, so that undrawn lines are part of the write. With auto save off they are
    // left alone, but what was staged earlier is still written.
    if (autoSave_.Enabled())
        pump_.PassOverAll();
    return autoSave_.WriteAll();
}

} // namespace traffic
