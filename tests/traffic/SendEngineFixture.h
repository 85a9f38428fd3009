#pragma once
// The send engine on fake views, timers, clock and device, with the port open: what the main
// window's view-state apply does is ApplyDisplay, a worker thread's finished line is QueueReceived
// or QueueSent, a pump
// tick is Pump, and Sent() takes what went into the send queue.

#include "support/SendEngineOnFakes.h"
#include "support/Utf16Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class SendEngineTest : public ::testing::Test, public SendEngineOnFakes {
protected:
    void SetUp() override {
        Open("FAKE");
        ApplyDisplay();
    }

    // A finished line with its data as the view shows it (QueueFinishedLine).
    void QueueReceived(const base::TimeOfDay& time, std::string_view shown) {
        ASSERT_TRUE(QueueFinishedLine(engine::Direction::Received, time, shown)) << shown;
    }
    void QueueSent(const base::TimeOfDay& time, std::string_view shown) {
        ASSERT_TRUE(QueueFinishedLine(engine::Direction::Sent, time, shown)) << shown;
    }

    void Pump() { pumpTimer().Fire(); }

    std::vector<std::string> Sent() {
        std::vector<std::string> texts;
        while (auto t = queue.Take())
            texts.push_back(t->Text());
        return texts;
    }

    void SetSendText(std::string_view text) {
        sendEdit.Clear();
        sendEdit.InsertAtCaret(U(text));
    }
};

} // namespace testsupport
