#pragma once
// The monitor's one way from the connection's traffic lines to standard output: each line the
// connection queued is written as its text (engine::FormatTrafficLine: "R[hh:nn:ss.zzz]data" or
// "T[hh:nn:ss.zzz]data") and a line end.
//
// Threads: the monitor's main thread (the writer's own thread does the writing).

#include "cli/OutputWriter.h"
#include "engine/Connection.h"

#include <string>
#include <vector>

namespace cli {

class TrafficOutput {
public:
    explicit TrafficOutput(OutputWriter& output) : output_(output) {}

    // Moves every line the source holds to the output; true when there were lines to move.
    // The source is what hands the lines out through TakeLines: the monitor's session, or a
    // bare connection.
    template <class LineSource> bool MoveFrom(LineSource& source) {
        taken_.clear();
        source.TakeLines(taken_);
        return WriteTaken();
    }

private:
    // Writes the lines taken, if any; true when there were some.
    bool WriteTaken();

    OutputWriter& output_;
    // Kept, so their room serves the next take.
    std::vector<engine::TrafficLine> taken_;
    std::vector<std::string> texts_;
};

} // namespace cli
