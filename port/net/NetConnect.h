#pragma once
// Opening a TCP connection for a network port: the host name is looked up and each of its
// addresses tried in turn, all within one time limit, so an unknown host, a refusing or a silent
// server end the open with a message instead of holding it. Failures raise SerialError with an
// open failure's message (no digits, see SerialTypes.h) and what to check as its detail.
// Any thread; blocks the caller for at most the time limit.

#include "port/net/NetAddress.h"

#include <cstdint>

namespace port::net {

// How long a network port's open may take, and how it waits for a port server's answers.
struct NetTimeouts {
    uint32_t connectMs = 5000;    // name look-up and connection together
    uint32_t negotiateMs = 3000;  // a port server's answer to the serial port option
    uint32_t acknowledgeMs = 500; // its acknowledgement of the line settings at open
};

// A connected, non-blocking stream socket (close-on-exec, no Nagle delay, keep-alive probes that
// find a vanished peer). Raises SerialError.
int ConnectTcp(const NetAddress& address, uint32_t timeoutMs);

// The open failure for a connection that the server ended during the open.
[[noreturn]] void ThrowDropped(const NetAddress& address);

} // namespace port::net
