#pragma once
// What the opening tests share: a wait for a condition, the receive timing and line settings
// the sessions run with, and the traffic lines queued until one holds a given part.

#include "engine/Session.h"
#include "port/LineSettings.h"
#include "support/Eventually.h"

#include <chrono>
#include <string>
#include <vector>

namespace openingtest {

using namespace std::chrono_literals;

using testsupport::Eventually;

struct Timing {
    uint32_t interval = 20, multiplier = 0, constant = 0;
    engine::ReceiveTiming Refs() { return {interval, multiplier, constant}; }
};

inline port::LineSettings Line(const std::string& name) {
    port::LineSettings line;
    line.DeviceName = name;
    line.BaudRate = port::BaudRateChoice::br115200;
    line.Parity = port::ParityMode::Even;
    line.DataBits = 7;
    line.StopBits = port::StopBitCount::Two;
    line.Timeouts = {20, 0, 0, 50, 700};
    return line;
}

// The lines the engine has queued, joined, once one holds `part`.
inline std::string LinesUntil(engine::Connection& comm, const std::string& part) {
    std::string all;
    Eventually([&] {
        std::vector<engine::TrafficLine> lines;
        comm.TakeLines(lines);
        for (const engine::TrafficLine& line : lines)
            all += engine::FormatTrafficLine(line) + "\n";
        return all.find(part) != std::string::npos;
    });
    return all;
}

} // namespace openingtest
