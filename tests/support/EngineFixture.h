#pragma once
// A connection on a fake device and a fake clock, with both threads driven pass by pass.

#include "engine/Connection.h"
#include "engine/ReceiveThread.h"
#include "engine/SendThread.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        comm.Port.SetDeviceName("FAKE");
        comm.OpenPort();
    }

    std::vector<std::string> TakeLines() {
        std::vector<std::string> lines;
        comm.TakeLines(lines);
        return lines;
    }

    // The data parts of the queued lines, which are taken.
    std::vector<std::string> TakeData() {
        std::vector<std::string> data;
        for (const auto& l : TakeLines()) {
            data.emplace_back(text::TrafficLineData(l));
        }
        return data;
    }

    void ReceivePasses(int count) {
        for (int i = 0; i < count; ++i) {
            receive.Pass();
        }
    }

    testsupport::FakeClock clock;
    testsupport::FakeLine line;
    engine::SendQueue queue;
    engine::Connection comm{queue, line.Factory()};
    uint32_t readInterval = 20;
    uint32_t readTotalMultiplier = 0;
    uint32_t readTotalConstant = 0;
    engine::ReceiveThread receive{comm, clock, readInterval, readTotalMultiplier,
                                  readTotalConstant};
    engine::SendThread send{comm, clock};
};
