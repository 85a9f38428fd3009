#pragma once
// The send engine on fake views, timers, clock and device: what the send engine's tests and the
// settings fuzz target drive. Open puts the port open; ApplyDisplay does what the main window's
// view-state apply does, Arm what the trigger panel's "Ok" does; QueueFinishedLine queues a line
// as a worker thread does.

#include "engine/TrafficLine.h"
#include "record/SettingsRecord.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeRichEdit.h"
#include "support/FakeTimer.h"
#include "support/MessageRecorder.h"
#include "traffic/TrafficEngine.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

struct SendEngineOnFakes {
    // Fresh settings, then the port opened on the fake device called `name`.
    void Open(const std::string& name) {
        ApplyFreshSettings(settings);
        settings.ShowReceiving = 1;
        // The window posts the connection's news to the pump; here the queueing runs on the
        // caller's thread, so the wake comes at once.
        comm.OnNews = [this] { engine.Pump().WakePump(); };
        comm.Port.SetDeviceName(name);
        comm.OpenPort();
    }

    // What the main window's view-state apply hands to the engine.
    void ApplyDisplay() {
        comm.HexReceive = settings.AsciiReceive ? 0 : 1;
        comm.HexSend = settings.AsciiSend ? 0 : 1;
        engine.Periodic().Apply();
        engine.Triggers().Apply();
        engine.Pump().WakePump();
    }

    // What "Ok" of the trigger panel and the view-state apply do.
    void Arm() {
        engine.Triggers().Apply();
        engine.Triggers().SetArmed(settings.TimingTriggerEnabled || settings.ReceiveTriggerEnabled);
        engine.Triggers().SetTimingCursor(settings.TimingRangeFrom);
        engine.Pump().WakePump();
    }

    // As a worker thread queues a finished line: received or sent at `time`, made in the mode of
    // now for its direction. `shown` is its data as a view shows it: hex pairs ("01 0A") in hex
    // mode, the characters in character mode (of a sent line as typed, "\r" standing for a CR).
    // False when the queue could not be had, or when `shown` is not what a hex line shows.
    bool QueueFinishedLine(engine::Direction way, const base::TimeOfDay& time,
                           std::string_view shown) {
        const bool received = way == engine::Direction::Received;
        const bool hex = (received ? comm.HexReceive : comm.HexSend).load() != 0;
        std::optional<engine::TrafficData> data =
            hex || !received ? engine::SendDataOf(shown, hex)
                             : engine::TrafficData::Of(std::string(shown), false);
        if (!data || data->Text() != shown)
            return false;
        return QueueFinishedLine(way, time, std::move(*data));
    }
    bool QueueFinishedLine(engine::Direction way, const base::TimeOfDay& time,
                           engine::TrafficData data) {
        return comm.QueueLine({way, time, std::move(data)});
    }

    FakeTimer& pumpTimer() { return *timers.created.at(0); }
    FakeTimer& periodicTimer() { return *timers.created.at(1); }

    SettingsRecord settings{};
    FakeClock clock;
    FakeLine line;
    engine::SendQueue queue;
    engine::Connection comm{queue, line.Factory()};
    FakeRichEdit sendEdit, findEdit, showEdit;
    FakeTimerFactory timers;
    traffic::TrafficEngine engine{settings, sendEdit, findEdit, showEdit, comm, timers, clock};
    MessageRecorder messages;
};

} // namespace testsupport
