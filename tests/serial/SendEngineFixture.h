#pragma once
// The send engine on fake views, timers, clock and device, with the port open: what the main
// window's view-state apply does is ApplyDisplay, a worker thread's finished line is Queue, a pump
// tick is Pump, and Sent() takes what went into the send queue.

#include "serial/TextCodec.h"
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

    // As a worker thread queues a finished line, with the count of data bytes it made it from:
    // the pairs of a hex text ("01 02"), or the characters of an ASCII one.
    void Queue(const std::string& line) {
        const bool hex = (line.starts_with('R') ? comm.HexReceive : comm.HexSend).load() != 0;
        const std::size_t size = serial::TrafficLineData(line).size();
        ASSERT_TRUE(comm.QueueLine(line, uint32_t(hex ? (size + 1) / 3 : size)));
    }

    void Pump() { pumpTimer().Fire(); }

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
};

} // namespace testsupport
