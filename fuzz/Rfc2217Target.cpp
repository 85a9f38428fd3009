// The RFC 2217 device against a hostile server: the input is everything the server sends before
// it closes the connection. Whatever it is, the open ends (agreed or refused), the device takes no
// other data than the Telnet stream holds, and it sees the connection's end.

#include "fuzz/FuzzTargets.h"
#include "port/SerialTypes.h"
#include "port/WakeEvent.h"
#include "port/net/Rfc2217SerialDevice.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace fuzz {
namespace {

using port::net::Rfc2217SerialDevice;

// Short waits: a server that does not answer is one of the inputs.
constexpr port::net::NetTimeouts Timeouts{1000, 100, 20};
// Far below what a local socket holds, so the server's bytes are all there before the device
// starts and its answers never wait for room.
constexpr size_t MaxServerBytes = 16384;

// The device's answers, read and dropped so they never fill the socket.
void Drain(int fd) {
    char buffer[4096];
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

// The state the port is opened with; the first byte varies it.
port::DeviceControlBlock StateOf(uint8_t choice) {
    port::DeviceControlBlock dcb;
    dcb.BaudRate = choice & 1 ? 115200 : 9600;
    dcb.ByteSize = uint8_t(5 + (choice >> 1) % 4);
    dcb.Parity = uint8_t((choice >> 3) % 5);
    dcb.StopBits = uint8_t((choice >> 6) % 3);
    dcb.fOutxCtsFlow = choice & 0x20;
    return dcb;
}

// The data bytes of the server's stream, as the Telnet layer reads them.
std::string StreamData(const uint8_t* data, size_t size) {
    struct : port::net::TelnetReader::Handler {
        void Negotiation(uint8_t, uint8_t) override {}
        void Subnegotiation(uint8_t, std::string_view) override {}
    } ignore;
    port::net::TelnetReader reader;
    std::string bytes;
    reader.Feed(data, size, bytes, ignore);
    return bytes;
}

} // namespace

Verdict Rfc2217Server(const uint8_t* data, size_t size) {
    size = std::min(size, MaxServerBytes);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
        return {}; // no socket to test with: nothing to say about the input
    const int server = ends[1];
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = ::send(server, data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += size_t(n);
    }
    ::shutdown(server, SHUT_WR);

    Verdict verdict;
    {
        Rfc2217SerialDevice device(ends[0], {port::net::NetScheme::Rfc2217, "fuzz", 2217},
                                   Timeouts);
        bool open = true;
        try {
            device.Negotiate();
            Drain(server);
            device.SetState(StateOf(size > 0 ? data[0] : 0));
        } catch (const port::SerialError&) {
            open = false; // refused, dropped or silent: an open failure, as it should be
        }
        if (open) {
            std::string taken;
            bool ended = false; // a read or write raised the device's end
            uint32_t status = 0;
            device.ModemStatus(status);
            port::DriverState state;
            device.ReadDriverState(state);
            try {
                const uint8_t escaped[] = {0x41, 0xFF, 0x0D};
                device.Write(escaped, sizeof escaped);
            } catch (const port::SerialError&) {
                // the server's end arrived first: a write may then be refused
            }
            try {
                port::WakeEvent wake;
                for (int pass = 0; pass < 1000 && !device.Lost(); ++pass) {
                    Drain(server);
                    device.WaitForInput(wake, 10);
                    uint32_t waiting = 0;
                    if (!device.BytesWaiting(waiting) || waiting == 0)
                        continue;
                    uint8_t buffer[4096];
                    taken.append(reinterpret_cast<const char*>(buffer),
                                 device.Read(buffer, sizeof buffer));
                }
            } catch (const port::SerialError&) {
                ended = true;
            }
            // Every data byte arrives, whether it came during the open or after.
            if (taken != StreamData(data, sent))
                verdict = "the device gave other data than the server's stream holds";
            else if (!ended && !device.Lost())
                verdict = "the device did not see the server close the connection";
        }
    }
    ::close(server);
    return verdict;
}

} // namespace fuzz
