#pragma once
// The far end of a network port in tests: a listener on an ephemeral port of 127.0.0.1 and the
// connection it accepts, with sends and reads that wait a bounded time.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class TcpPeer {
public:
    TcpPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, (sockaddr*)&address, sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, (sockaddr*)&address, &length) != 0) {
            throw std::runtime_error("no listener");
        }
        port_ = ntohs(address.sin_port);
    }
    ~TcpPeer() {
        Close();
        ::close(listener_);
    }

    int Port() const { return port_; }
    std::string Name(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    // Takes the connection the device opened; false when none came within the time.
    bool Accept(std::chrono::milliseconds within = std::chrono::seconds(5)) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, int(within.count())) != 1) {
            return false;
        }
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }

    // Stops listening: a connection attempt is refused from now on.
    void StopListening() {
        ::close(listener_);
        listener_ = -1;
    }

    void Send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(connection_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0) {
                throw std::runtime_error("send failed");
            }
            done += size_t(n);
        }
    }

    // Reads until count bytes came or the time is up; what came.
    std::string Read(size_t count, std::chrono::milliseconds within = std::chrono::seconds(5)) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + within;
        while (got.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            end - std::chrono::steady_clock::now())
                            .count();
            pollfd p{connection_, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, int(left)) != 1) {
                break;
            }
            char buffer[4096];
            ssize_t n = ::recv(connection_, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0) {
                break;
            }
            got.append(buffer, size_t(n));
        }
        return got;
    }

    // Closes the accepted connection, as a server that ends it.
    void Close() {
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

    int Connection() const { return connection_; }

private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
};

} // namespace testsupport
