#pragma once
// A hostile port server: it takes the client's Telnet offer, consents to the serial port option
// or leaves it unanswered, then sends a storm of negotiation over and over and never reads, until
// it is stopped, the client ends the connection, or its time runs out.

#include "support/TcpPeer.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace nettest {

class StormingServer {
public:
    StormingServer(bool consent, std::chrono::milliseconds within)
        : thread_([this, consent, within] { Run(consent, within); }) {}
    ~StormingServer() {
        stop_ = true;
        thread_.join();
    }

    std::string Name() const { return peer_.Name("rfc2217"); }
    size_t Sent() const { return sent_.load(); }
    // The storm ended because its time ran out (not stopped, connection still there).
    bool RanOut() const { return ranOut_.load(); }

private:
    // Requests the client must refuse (echo, terminal type) and requests for options already
    // agreed (binary both ways), 4 KiB of them repeated.
    static std::string Storm() {
        const std::string unit = {'\xFF', '\xFB', '\x01', '\xFF', '\xFD', '\x01',
                                  '\xFF', '\xFB', '\x18', '\xFF', '\xFD', '\x18',
                                  '\xFF', '\xFD', '\x00', '\xFF', '\xFB', '\x00'};
        std::string storm;
        while (storm.size() < 4096) {
            storm += unit;
        }
        return storm;
    }

    void Run(bool consent, std::chrono::milliseconds within) {
        const auto end = std::chrono::steady_clock::now() + within;
        if (!peer_.Accept() || peer_.Read(15).size() != 15) {
            return;
        }
        if (consent) {
            peer_.Send({'\xFF', '\xFD', '\x2C'});
        }
        const std::string storm = Storm();
        size_t at = 0;
        while (!stop_.load()) {
            if (std::chrono::steady_clock::now() >= end) {
                ranOut_ = true;
                return;
            }
            pollfd p{peer_.Connection(), POLLOUT, 0};
            if (::poll(&p, 1, 20) != 1) {
                continue;
            }
            ssize_t n = ::send(peer_.Connection(), storm.data() + at, storm.size() - at,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent_ += size_t(n);
                at = (at + size_t(n)) % storm.size();
            } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return; // the client ended the connection
            }
        }
    }

    testsupport::TcpPeer peer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ranOut_{false};
    std::atomic<size_t> sent_{0};
    std::thread thread_;
};

} // namespace nettest
