#pragma once
// TcpSerialDevice: a TCP connection that stands in for a serial line (tcp://HOST:PORT). Bytes
// pass unchanged both ways; the line settings, time-outs and modem lines are kept and have no
// effect, as a network has none of them. The peer's close or a broken connection is the device
// going away. Rfc2217SerialDevice builds on it and adds the Telnet layer.
//
// Threads: as every device (SerialDevice.h). Input (BytesWaiting, WaitForInput, Read, Purge) is
// read under one lock, output (Write and the control bytes of derived devices) sent under
// another, taken in that order when both are needed; a Write never holds its lock while it
// waits, so control bytes of another thread go out between two of its chunks, never inside one.

#include "port/KeptLineState.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace port::net {

class TcpSerialDevice : public KeptLineState {
public:
    // Bytes read from the socket and not yet taken; beyond them the socket is left unread, so a
    // fast peer is slowed by TCP itself instead of filling memory.
    static constexpr size_t InputLimit = 1u << 16;

    // fd: a connected non-blocking socket; the device owns it from here on.
    explicit TcpSerialDevice(int fd);
    ~TcpSerialDevice() override;
    TcpSerialDevice(const TcpSerialDevice&) = delete;
    TcpSerialDevice& operator=(const TcpSerialDevice&) = delete;

    bool BytesWaiting(uint32_t& count) override;
    // A network connection has no modem lines: NotReported, as for a pseudo-terminal.
    ModemReport ModemStatus(uint32_t& status) override;
    // Input: what has arrived is dropped. Output: what the system holds for sending cannot be
    // taken back.
    bool Purge(bool input, bool output) override;
    WaitEnd WaitForInput(WakeEvent& wake, uint32_t timeoutMs) override;
    size_t Read(uint8_t* buffer, size_t count) override;
    size_t Write(const uint8_t* bytes, size_t count) override;
    // The port is being closed: a waiting write ends at once, and nothing more is read.
    void Abort() override;
    // Once the connection has ended and every byte that came before its end is read.
    bool Lost() const override;

protected:
    // The data bytes among bytes read from the socket, appended to data. Input lock held.
    virtual void Decode(const uint8_t* raw, size_t count, std::string& data);
    // True for a data byte that goes on the wire twice (an escape of the protocol).
    virtual bool Doubled(uint8_t) const { return false; }
    // Called at the end of every PumpLocked: sends, without waiting, answers the protocol owes
    // the peer. Input lock held.
    virtual void AnswerPeerLocked() {}

    // Reads what the socket holds, without waiting, into the input, at most PumpLimit bytes: a
    // peer that never pauses cannot hold the caller here (protocol bytes alone fill no input),
    // nor with it a close or an open's time limit. Notes the end of the connection, then lets
    // the derived device send what it owes the peer. Input lock held (LockInput).
    void PumpLocked();
    static constexpr size_t PumpLimit = InputLimit;
    // Reads and drops what has arrived (at most a few buffers' worth). Input lock held.
    void DiscardInputLocked();
    std::unique_lock<std::mutex> LockInput() { return std::unique_lock(in_); }
    // Waits at most waitMs for input on the socket.
    void WaitReadable(uint32_t waitMs) const;
    // Sends bytes whole, ahead of any later data; what the socket does not take within waitMs
    // goes first with the next write. False when the connection is gone.
    bool SendControl(const std::string& bytes, uint32_t waitMs);
    // Sends, without waiting and never ahead of bytes that must go first, as many of the
    // commands (each `size` bytes, one after another) as the socket takes now; the rest of a
    // command it takes in part goes first with the next write. The number of commands taken.
    size_t SendCommandsNow(std::string_view commands, size_t size);
    // The peer asks to hold (true) or resume (false) the data it is sent.
    void HoldOutput(bool held);
    bool Gone() const { return gone_.load(); }
    // True until the receive thread first asks for input: the port is still being opened, and
    // the opening thread is the device's only user.
    bool Opening() const { return opening_.load(); }

private:
    size_t AvailableLocked() const { return input_.size() - inputStart_; }
    void MarkGone();
    // Sends what pending_ holds; false when the connection is gone. Output lock held.
    bool FlushLocked();
    // Sends as much of the data as the socket takes now; the raw bytes taken. Output lock held.
    size_t SendDataLocked(const uint8_t* bytes, size_t count);
    // Waits at most waitMs (-1: no limit) until the socket takes bytes (or, while the output is
    // held, until it is resumed) or Abort.
    void WaitWritable(int waitMs, bool forData);

    // Closes the socket however the device's construction ends.
    struct Socket {
        const int fd;
        ~Socket();
    };

    const Socket socket_;
    const int fd_;
    WakeEvent abort_;   // raised by Abort
    WakeEvent resumed_; // raised when held output is resumed
    std::atomic<bool> gone_{false};
    std::atomic<bool> aborted_{false};
    std::atomic<bool> held_{false};
    std::atomic<bool> opening_{true};
    std::atomic<size_t> buffered_{0};

    std::mutex in_; // input_, inputStart_ and the derived device's reader
    std::string input_;
    size_t inputStart_ = 0;

    std::mutex out_;      // pending_ and every send on the socket
    std::string pending_; // bytes that must go before anything else
};

} // namespace port::net
