/*
 * Moves bytes between a connected socket and two queues. Incoming bytes pass from recv through
 * Decode into input_, where inputStart_ marks how far Read has got; buffered_ mirrors the unread
 * count so that WaitForInput and Lost can look at it without the input lock. Outgoing data goes to
 * the socket directly, and only bytes that must precede it sit in pending_, which has to be empty
 * before new data is sent. gone_ and aborted_ are set once, never reset, and stop the loops on
 * both sides.
 */
#include "port/net/TcpSerialDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace port::net {
namespace {

constexpr size_t ChunkSize = 16384;
// What a purge reads and drops at most: a peer that never stops sending cannot hold it.
constexpr size_t PurgeLimit = 1u << 20;

} // namespace

TcpSerialDevice::Socket::~Socket() {
    ::close(fd);
}

TcpSerialDevice::TcpSerialDevice(int fd) : socket_{fd}, fd_(fd) {}

TcpSerialDevice::~TcpSerialDevice() = default;

ModemReport TcpSerialDevice::ModemStatus(uint32_t&) {
    return ModemReport::NotReported;
}

void TcpSerialDevice::Decode(const uint8_t* raw, size_t count, std::string& data) {
    data.append(reinterpret_cast<const char*>(raw), count);
}

// Called under either lock, so it touches only atomics and the event. The flag is set before the
// signal, so a writer that wakes finds gone_ true when it looks.
void TcpSerialDevice::MarkGone() {
    gone_.store(true);
    abort_.Signal(); // a write waiting for room ends at once
}

void TcpSerialDevice::PumpLocked() {
    uint8_t raw[ChunkSize];
    size_t taken = 0;
    while (!gone_.load() && !aborted_.load() && AvailableLocked() < InputLimit &&
           taken < PumpLimit) {
        // The size is never 0, because the loop requires taken < PumpLimit; a recv of 0 bytes
        // would return 0 and pass for the peer's close. The input limit is checked before each
        // chunk, so the unread input can overshoot it by up to 16383 bytes.
        ssize_t n = ::recv(fd_, raw, std::min(sizeof raw, PumpLimit - taken), MSG_DONTWAIT);
        if (n > 0) {
            // Counts raw bytes, not decoded ones: a stream of nothing but protocol bytes leaves
            // input_ empty, yet still ends the loop after 65536 bytes.
            taken += static_cast<size_t>(n);
            Decode(raw, static_cast<size_t>(n), input_);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        }
        MarkGone(); // 0: the peer closed the connection; otherwise it broke (reset, time-out)
    }
    if (!gone_.load() && !aborted_.load()) {
        AnswerPeerLocked();
    }
    buffered_.store(AvailableLocked());
}

// Each round drops what is held and pumps again, until a pump brings no data or the limit is
// reached. With 64 KiB arriving per pump and nothing held at first, that is 17 pumps, and the
// clear after the loop drops the last one's data.
void TcpSerialDevice::DiscardInputLocked() {
    size_t dropped = 0;
    do {
        dropped += AvailableLocked();
        input_.clear();
        inputStart_ = 0;
        PumpLocked();
    } while (AvailableLocked() != 0 && dropped < PurgeLimit);
    input_.clear();
    inputStart_ = 0;
    buffered_.store(0);
}

bool TcpSerialDevice::BytesWaiting(uint32_t& count) {
    opening_.store(false);
    std::lock_guard lock(in_);
    PumpLocked();
    const size_t available = AvailableLocked();
    // The end of the connection is reported only after the last data is taken; until then the
    // count is given as usual. On false, count is left as it was.
    if (available == 0 && gone_.load()) {
        return false;
    }
    count = static_cast<uint32_t>(available);
    return true;
}

bool TcpSerialDevice::Purge(bool input, bool) {
    if (input) {
        std::lock_guard lock(in_);
        DiscardInputLocked();
    }
    return true;
}

WaitEnd TcpSerialDevice::WaitForInput(WakeEvent& wake, uint32_t timeoutMs) {
    opening_.store(false);
    // Bytes already moved into input_ no longer make the descriptor readable, so waiting on it
    // alone could sleep while data is ready.
    if (buffered_.load() != 0 || gone_.load()) {
        return WaitEnd::Ready;
    }
    // Readable for data, for protocol bytes only (the read after it finds no data), and for
    // the end of the connection.
    return WakeEvent::WaitForDescriptor(fd_, wake, timeoutMs);
}

size_t TcpSerialDevice::Read(uint8_t* buffer, size_t count) {
    opening_.store(false);
    std::lock_guard lock(in_);
    // The socket is read only when nothing is held, so a Read may return fewer bytes than have
    // arrived; the next one fetches the rest.
    if (AvailableLocked() == 0) {
        PumpLocked();
    }
    const size_t n = std::min(count, AvailableLocked());
    // A request for 0 bytes returns 0 even on a dead connection, and held bytes are still
    // delivered before the exception.
    if (n == 0 && count != 0 && gone_.load()) {
        throw SerialError(FailureKind::Gone, GoneMessage);
    }
    std::copy_n(input_.data() + inputStart_, n, buffer);
    inputStart_ += n;
    if (inputStart_ == input_.size()) {
        input_.clear();
        inputStart_ = 0;
    } else if (inputStart_ > InputLimit) {
        input_.erase(0, inputStart_);
        inputStart_ = 0;
    }
    buffered_.store(AvailableLocked());
    return n;
}

bool TcpSerialDevice::Lost() const {
    return gone_.load() && buffered_.load() == 0;
}

void TcpSerialDevice::Abort() {
    aborted_.store(true);
    abort_.Signal();
}

void TcpSerialDevice::WaitReadable(uint32_t waitMs) const {
    // The cap keeps the conversion to int from turning negative, which poll would take as no time
    // limit.
    pollfd p{fd_, POLLIN, 0};
    (void)::poll(&p, 1, static_cast<int>(std::min<uint32_t>(waitMs, 1u << 30)));
}

// True means only that the connection still stands: a full socket also returns true with bytes
// left, so callers test pending_ themselves.
bool TcpSerialDevice::FlushLocked() {
    while (!pending_.empty()) {
        ssize_t n = ::send(fd_, pending_.data(), pending_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            pending_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        } else {
            MarkGone();
            return false;
        }
    }
    return true;
}

// Needs pending_ to be empty, or the data would overtake bytes that must go first. Returns 0 when
// the socket is full.
size_t TcpSerialDevice::SendDataLocked(const uint8_t* bytes, size_t count) {
    count = std::min(count, ChunkSize);
    const uint8_t* wire = bytes;
    size_t wireSize = count;
    std::string escaped;
    // Data without a doubled byte is sent from the caller's buffer; the copy is made only when
    // something needs escaping.
    if (std::any_of(bytes, bytes + count, [this](uint8_t b) { return Doubled(b); })) {
        escaped.reserve(count * 2);
        for (size_t i = 0; i < count; ++i) {
            escaped += char(bytes[i]);
            if (Doubled(bytes[i])) {
                escaped += char(bytes[i]);
            }
        }
        wire = reinterpret_cast<const uint8_t*>(escaped.data());
        wireSize = escaped.size();
    }
    ssize_t n = ::send(fd_, wire, wireSize, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        MarkGone();
        throw SerialError(FailureKind::Gone, GoneMessage);
    }
    // The data bytes whose wire bytes went out; a doubled byte cut in half is taken, and its
    // second half must be the next byte on the wire.
    size_t taken = 0;
    // Turns wire bytes back into data bytes. If A, X, B with X doubled becomes A X X B and the
    // socket takes 2, A accounts for one and X reaches 3, so one X goes to pending_ and the result
    // is 2.
    for (size_t sent = 0; sent < size_t(n); ++taken) {
        const size_t width = Doubled(bytes[taken]) ? 2 : 1;
        if (sent + width > size_t(n)) {
            pending_.append(sent + width - size_t(n), char(bytes[taken]));
        }
        sent += width;
    }
    return taken;
}

void TcpSerialDevice::WaitWritable(int waitMs, bool forData) {
    // Held output waits for the peer's resume; bytes that must go first wait for room only.
    const bool held = forData && held_.load() && [this] {
        std::lock_guard lock(out_);
        return pending_.empty();
    }();
    pollfd p[2] = {{abort_.Descriptor(), POLLIN, 0},
                   held ? pollfd{resumed_.Descriptor(), POLLIN, 0} : pollfd{fd_, POLLOUT, 0}};
    if (::poll(p, 2, waitMs) > 0 && held && (p[1].revents & POLLIN)) {
        resumed_.Clear();
    }
}

size_t TcpSerialDevice::Write(const uint8_t* bytes, size_t count) {
    const CommTimeouts timeouts = KeptTimeouts();
    const uint64_t limit =
        uint64_t(timeouts.WriteTotalTimeoutMultiplier) * count + timeouts.WriteTotalTimeoutConstant;
    const auto start = std::chrono::steady_clock::now();
    size_t written = 0;
    for (;;) {
        if (aborted_.load()) {
            throw SerialError("The port was closed during the write.");
        }
        if (gone_.load()) {
            throw SerialError(FailureKind::Gone, GoneMessage); // the peer has closed: nobody reads
        }
        bool finished = false;
        {
            std::lock_guard lock(out_);
            if (!FlushLocked()) {
                throw SerialError(FailureKind::Gone, GoneMessage);
            }
            if (pending_.empty() && written < count && !held_.load()) {
                written += SendDataLocked(bytes + written, count - written);
            }
            // An empty pending_ is required too, as the second half of the last doubled byte may
            // still be waiting there.
            finished = written == count && pending_.empty();
        }
        if (finished) {
            return count;
        }
        int wait = -1;
        if (limit != 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count();
            // Tested after the send attempt, so even a very short limit gets one try. The result
            // may be less than count.
            if (uint64_t(spent) >= limit) {
                return written; // the write time-out ended the write
            }
            wait = static_cast<int>(std::min<uint64_t>(limit - uint64_t(spent), 1u << 30));
        }
        WaitWritable(wait, written < count);
    }
}

bool TcpSerialDevice::SendControl(const std::string& bytes, uint32_t waitMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    {
        std::lock_guard lock(out_);
        // Queued once, outside the loop, behind whatever is already waiting. From here on the
        // bytes belong to the stream and are not taken back on a time-out.
        pending_ += bytes;
    }
    for (;;) {
        {
            std::lock_guard lock(out_);
            if (!FlushLocked()) {
                return false;
            }
            if (pending_.empty()) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0 || aborted_.load()) {
            return true; // the rest goes first with the next write
        }
        WaitWritable(static_cast<int>(left), false);
    }
}

// Here commands must hold whole commands and size must not be 0. The bytes go out as given, with
// no doubling, so they must already be encoded.
size_t TcpSerialDevice::SendCommandsNow(std::string_view commands, size_t size) {
    std::lock_guard lock(out_);
    if (!FlushLocked() || !pending_.empty()) {
        return 0;
    }
    size_t sent = 0;
    while (sent < commands.size()) {
        ssize_t n = ::send(fd_, commands.data() + sent, commands.size() - sent,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            break;
        } else {
            MarkGone();
            return 0;
        }
    }
    // With 10-byte commands and 13 bytes sent, cut is 3: the 7 bytes left of the second command
    // are queued, sent becomes 20 and 2 is returned. Without the test for 0, a whole unsent
    // command would be queued.
    if (const size_t cut = sent % size; cut != 0) {
        pending_.append(commands.substr(sent, size - cut));
        sent += size - cut;
    }
    return sent / size;
}

void TcpSerialDevice::HoldOutput(bool held) {
    if (held) {
        resumed_.Clear();
        held_.store(true);
    } else {
        // The flag must fall before the signal: a writer woken first could still see held_ true,
        // clear the event and wait on with nothing left to wake it.
        held_.store(false);
        resumed_.Signal();
    }
}

} // namespace port::net
