#include "cli/TrafficOutput.h"

namespace cli {

bool TrafficOutput::WriteTaken() {
    if (taken_.empty()) {
        return false;
    }
    texts_.clear();
    texts_.reserve(taken_.size());
    for (const engine::TrafficLine& line : taken_) {
        texts_.push_back(engine::FormatTrafficLine(line, 1)); // room for the line end
    }
    taken_.clear(); // the lines' memory goes back here, where it was taken
    output_.AddAll(texts_);
    return true;
}

} // namespace cli
