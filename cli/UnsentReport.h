#pragma once
// The lines the device did not take whole (the write time-out ended the write, or it failed):
// the engine tells of each on its send thread, and the monitor prints each on standard error as
// it learns of it, so a script sees which lines did not go; its exit status is then 1.
//
// Threads: Collect on any thread (the engine's send thread); construction and Print on the
// main thread.

#include "engine/Connection.h"
#include "port/WakeEvent.h"

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace cli {

// The standard error line for one text, without its line feed: `Not sent: "01 02" (why).`, or
// `Not sent: 4 of the 6 bytes of "..." (why).` when the device took a part. A long text is cut.
std::string UnsentMessage(const engine::UnsentText& text);

class UnsentReport {
public:
    // news is raised for each text collected, to wake the monitor.
    explicit UnsentReport(port::WakeEvent& news) : news_(news) {}

    void Collect(const engine::UnsentText& text);
    // Prints the texts collected since the last call; how many there were.
    size_t Print();

private:
    port::WakeEvent& news_;
    std::mutex mutex_; // guards waiting_
    std::vector<engine::UnsentText> waiting_;
};

} // namespace cli
