#pragma once
// Measures how long the GUI event loop goes without running a 1 ms timer: the longest stall a
// user would feel while the benchmark runs. GUI thread only.

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

class StallProbe {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, since_.restart()); });
    }
    // Starts a measurement afresh.
    void Start() {
        longest_ = 0;
        since_.start();
        timer_.start();
    }
    // Ends the measurement (a stall still running counts) and returns its longest stall.
    qint64 Stop() {
        longest_ = std::max(longest_, since_.elapsed());
        timer_.stop();
        return longest_;
    }
    qint64 LongestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};
