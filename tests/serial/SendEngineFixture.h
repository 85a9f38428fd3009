#pragma once
// The send engine on fake views, timers, clock and device, with the port open: what the main
// window's view-state apply does is ApplyDisplay, a worker thread's finished line is Queue, a pump
// tick is Pump, and Sent() takes what went into the send queue.

#include "serial/SendClass.h"
#include "serial/TextCodec.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeRichEdit.h"
#include "support/FakeTimer.h"
#include "support/MessageRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::u16string U(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

class SendEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ApplyFreshSettings(settings);
        settings.ShowReceiving = 1;
        // The window posts the connection's news to the pump; here the queueing runs on the
        // test's thread, so the wake comes at once.
        comm.OnNews = [this] { engine.WakePump(); };
        comm.Port.SetDeviceName("FAKE");
        comm.OpenPort();
        ApplyDisplay();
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

    // As a worker thread queues a finished line, with the count of data bytes it made it from:
    // the pairs of a hex text ("01 02"), or the characters of an ASCII one.
    void Queue(const std::string& line) {
        const bool hex = (line.starts_with('R') ? comm.HexReceive : comm.HexSend).load() != 0;
        const std::size_t size = serial::TrafficLineData(line).size();
        ASSERT_TRUE(comm.QueueLine(line, uint32_t(hex ? (size + 1) / 3 : size)));
    }

    void Pump() { pumpTimer().Fire(); }
    FakeTimer& pumpTimer() { return *timers.created.at(0); }
    FakeTimer& periodicTimer() { return *timers.created.at(1); }

    std::vector<std::string> Sent() {
        std::vector<std::string> texts;
        while (auto t = queue.Take())
            texts.push_back(*t);
        return texts;
    }

    void SetSendText(std::string_view text) {
        sendEdit.Clear();
        sendEdit.InsertAtCaret(U(text));
    }

    TSettingsRecord settings{};
    FakeClock clock;
    FakeLine line;
    serial::TSendQueue queue;
    serial::TKivScomm comm{queue, line.Factory()};
    FakeRichEdit sendEdit, findEdit, showEdit;
    FakeTimerFactory timers;
    serial::TDataRT engine{settings, sendEdit, findEdit, showEdit, comm, timers, clock};
    MessageRecorder messages;
};

} // namespace testsupport
