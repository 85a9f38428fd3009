#pragma once
// A connection on a fake device and a fake clock, with both threads driven pass by pass.

#include "engine/Connection.h"
#include "engine/ReceiveThread.h"
#include "engine/SendThread.h"
#include "engine/TrafficLine.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "text/TextCodec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {
// A line in a test's failure message: as ombrixa-cli writes it.
inline void PrintTo(const TrafficLine& line, std::ostream* out) {
    *out << FormatTrafficLine(line);
}
} // namespace engine

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        comm.Port.SetDeviceName("FAKE");
        comm.OpenPort();
    }

    // The queued lines, which are taken, as ombrixa-cli writes them.
    std::vector<std::string> TakeLines() {
        std::vector<engine::TrafficLine> lines;
        comm.TakeLines(lines);
        std::vector<std::string> texts;
        for (const auto& l : lines) {
            texts.push_back(engine::FormatTrafficLine(l));
        }
        return texts;
    }

    // The data of the queued lines as shown, which are taken.
    std::vector<std::string> TakeData() {
        std::vector<engine::TrafficLine> lines;
        comm.TakeLines(lines);
        std::vector<std::string> data;
        for (const auto& l : lines) {
            data.push_back(l.Data.Text());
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
