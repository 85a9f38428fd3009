#include "port/net/NetConnect.h"

#include "base/Counted.h"
#include "port/SerialTypes.h"
#include "port/posix/PosixSerialDevice.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace port::net {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Whole seconds, rounded up: a time limit is never told as shorter than it is.
std::string Seconds(uint32_t ms) {
    return base::Counted((uint64_t(ms) + 999) / 1000, "second", "seconds");
}

// A look-up the open no longer waits for finishes in the background and frees its result.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int result = 0;
    int error = 0; // errno, for EAI_SYSTEM
    addrinfo* addresses = nullptr;
};

struct AddressList {
    addrinfo* first = nullptr;
    ~AddressList() {
        if (first) {
            ::freeaddrinfo(first);
        }
    }
};

addrinfo Hints(int flags) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = flags | AI_NUMERICSERV;
    return hints;
}

[[noreturn]] void ThrowLookupFailure(const NetAddress& address, int result, int error) {
    switch (result) {
    case EAI_NONAME:
#ifdef EAI_NODATA
    case EAI_NODATA:
#endif
    case EAI_FAIL:
        throw SerialError(FailureKind::UnknownHost, "Unable to open com port: unknown host.",
                          "No address is known for the host name \"" + address.host +
                              "\"; check the name.");
    case EAI_AGAIN:
        throw SerialError(FailureKind::LookupFailed,
                          "Unable to open com port: the host name could not be looked up.",
                          "The name service gave no answer for \"" + address.host +
                              "\"; check the network connection.");
    case EAI_SYSTEM:
        throw posix::OpenFailure(error);
    default:
        throw SerialError(FailureKind::LookupFailed,
                          "Unable to open com port: the host name could not be looked up.",
                          "Looking up \"" + address.host + "\" failed: " + ::gai_strerror(result) +
                              ".");
    }
}

[[noreturn]] void ThrowTimedOut(const NetAddress& address, uint32_t timeoutMs) {
    throw SerialError(FailureKind::TimedOut, "Unable to open com port: the connection timed out.",
                      Describe(address) + " gave no answer within " + Seconds(timeoutMs) + ".");
}

// Numeric addresses are converted at once; names are looked up on a thread of their own, as
// the system's look-up has no time limit of its own.
void Resolve(const NetAddress& address, Clock::time_point deadline, uint32_t timeoutMs,
             AddressList& list) {
    const std::string port = std::to_string(address.port);
    addrinfo numeric = Hints(AI_NUMERICHOST);
    int result = ::getaddrinfo(address.host.c_str(), port.c_str(), &numeric, &list.first);
    if (result == 0) {
        return;
    }
    list.first = nullptr;
    if (result != EAI_NONAME) {
        ThrowLookupFailure(address, result, errno);
    }
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host = address.host, port] {
        addrinfo hints = Hints(0);
        addrinfo* found = nullptr;
        int result = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
        int error = errno;
        std::lock_guard lock(lookup->mutex);
        if (lookup->abandoned) {
            if (result == 0) {
                ::freeaddrinfo(found);
            }
            return;
        }
        lookup->result = result;
        lookup->error = error;
        lookup->addresses = result == 0 ? found : nullptr;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock lock(lookup->mutex);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        lookup->abandoned = true;
        ThrowTimedOut(address, timeoutMs);
    }
    if (lookup->result != 0) {
        ThrowLookupFailure(address, lookup->result, lookup->error);
    }
    list.first = lookup->addresses;
}

void SetOption(int fd, int level, int name, int value) {
    // Each of these only improves the connection; one the system lacks is no reason to fail.
    (void)::setsockopt(fd, level, name, &value, sizeof value);
}

// Serial traffic is small and wants to go at once; a peer that vanished without closing (a
// server switched off, a cable pulled) is noticed within half a minute.
void Tune(int fd) {
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, 10);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, 5);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, 3);
}

// One address: the connected socket, or -1 with error set (ETIMEDOUT when the time ran out).
int TryConnect(const addrinfo& to, Clock::time_point deadline, int& error) {
    int fd = ::socket(to.ai_family, to.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, to.ai_protocol);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    if (::connect(fd, to.ai_addr, to.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            error = errno;
            ::close(fd);
            return -1;
        }
        for (;;) {
            auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                error = ETIMEDOUT;
                ::close(fd);
                return -1;
            }
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, static_cast<int>(left));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n > 0) {
                break;
            }
        }
        int result = 0;
        socklen_t length = sizeof result;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
            result = errno;
        }
        if (result != 0) {
            error = result;
            ::close(fd);
            return -1;
        }
    }
    Tune(fd);
    return fd;
}

// The most telling of the failures met on the way: a refusal says more than an unreachable
// network, which says more than silence.
int Rank(int error) {
    switch (error) {
    case ECONNREFUSED:
        return 3;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return 2;
    case ETIMEDOUT:
        return 1;
    default:
        return 0;
    }
}

} // namespace

int ConnectTcp(const NetAddress& address, uint32_t timeoutMs) {
    const auto deadline = Clock::now() + milliseconds(timeoutMs);
    AddressList list;
    Resolve(address, deadline, timeoutMs, list);
    int worst = 0;
    for (const addrinfo* to = list.first; to; to = to->ai_next) {
        int error = 0;
        int fd = TryConnect(*to, deadline, error);
        if (fd >= 0) {
            return fd;
        }
        if (worst == 0 || Rank(error) > Rank(worst)) {
            worst = error;
        }
        if (error == ETIMEDOUT) {
            break; // the time is up for every other address too
        }
    }
    switch (worst) {
    case ECONNREFUSED:
        throw SerialError(FailureKind::Refused,
                          "Unable to open com port: the connection was refused.",
                          "Nothing accepts connections at " + Describe(address) +
                              "; check that the server runs and listens on that port.");
    case ETIMEDOUT:
        ThrowTimedOut(address, timeoutMs);
    case ENETUNREACH:
    case EHOSTUNREACH:
        throw SerialError(FailureKind::Unreachable,
                          "Unable to open com port: the host cannot be reached.",
                          "No route leads to " + address.host + "; check the network.");
    default:
        throw posix::OpenFailure(worst == 0 ? EHOSTUNREACH : worst,
                                 "Connecting to " + Describe(address) + " failed.");
    }
}

void ThrowDropped(const NetAddress& address) {
    throw SerialError(FailureKind::ServerClosed,
                      "Unable to open com port: the server closed the connection.",
                      Describe(address) + " ended the connection during the open.");
}

} // namespace port::net
