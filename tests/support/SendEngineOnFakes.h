#pragma once
// The send engine on fake views, timers, clock and device: what the send engine's tests and the
// settings fuzz target drive. Open puts the port open; ApplyDisplay does what the main window's
// view-state apply does, Arm what the trigger panel's "Ok" does; QueueFinishedLine queues a line
// as a worker thread does.

#include "record/SettingsRecord.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeRichEdit.h"
#include "support/FakeTimer.h"
#include "support/MessageRecorder.h"
#include "text/TextCodec.h"
#include "traffic/TrafficEngine.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

struct SendEngineOnFakes {
    // Fresh settings, then the port opened on the fake device called `name`.
    void Open(const std::string& name) {
        ApplyFreshSettings(settings);
        settings.ShowReceiving = 1;
        // The window posts the connection's news to the pump; here the queueing runs on the
        // caller's thread, so the wake comes at once.
        comm.OnNews = [this] { engine.WakePump(); };
        comm.Port.SetDeviceName(name);
        comm.OpenPort();
    }

    // What the main window's view-state apply copies into the engine.
    void ApplyDisplay() {
        engine.ShowTime = settings.ShowTime;
        engine.ShowRxTx = settings.ShowRxTx;
        engine.ShowSending = settings.ShowSending;
        engine.ShowReceiving = settings.ShowReceiving;
        comm.HexReceive = settings.AsciiReceive ? 0 : 1;
        comm.HexSend = settings.AsciiSend ? 0 : 1;
        engine.ApplyPeriodicSettings();
        engine.ApplyTriggerSettings();
        engine.WakePump();
    }

    // What "Ok" of the trigger panel and the view-state apply do.
    void Arm() {
        engine.ApplyTriggerSettings();
        engine.TriggersArmed = settings.TimingTriggerEnabled || settings.ReceiveTriggerEnabled;
        engine.TimingCursor = settings.TimingRangeFrom;
        engine.WakePump();
    }

    // As a worker thread queues a finished line, with the count of data bytes it made it from:
    // the pairs of a hex text ("01 02"), or the characters of an ASCII one. False when the queue
    // could not be had.
    bool QueueFinishedLine(const std::string& line) {
        const bool hex = (line.starts_with('R') ? comm.HexReceive : comm.HexSend).load() != 0;
        const std::size_t size = text::TrafficLineData(line).size();
        return comm.QueueLine(line, uint32_t(hex ? (size + 1) / 3 : size));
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
