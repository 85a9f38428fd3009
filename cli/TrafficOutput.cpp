#include "cli/TrafficOutput.h"

namespace cli {

bool TrafficOutput::MoveFrom(engine::Connection& comm) {
    lines_.clear();
    comm.TakeLines(lines_);
    const bool any = !lines_.empty();
    output_.AddAll(lines_);
    return any;
}

} // namespace cli
