#pragma once
// The program's side of a pass-through: a pseudo-terminal pair whose slave another program opens
// through a symbolic link, as if it were the device. The master is in packet mode with EXTPROC
// set on the slave, so every tcsetattr the program makes arrives at the master as a
// TIOCPKT_IOCTL notice and the slave's settings can be read through the master. EXTPROC also
// tells the slave's line discipline that input editing is done elsewhere: a program that asks
// for canonical mode (line editing, echo, signal characters) gets the device's bytes as they
// come, as in raw mode. Serial programs ask for raw mode anyway. Linux only.
//
// Threads: the master descriptor may be read and written from different threads; the settings
// calls and CloseMaster belong to one thread (the bridge's thread for the program's side).

#include "port/SerialTypes.h"

#include <cstdint>
#include <string>

namespace port::posix {

// The line settings a program sets on its terminal that a device has counterparts for.
struct TerminalLineSettings {
    uint32_t BaudRate = 9600;
    uint8_t ByteSize = 8;
    ParityMode Parity = ParityMode::None;
    bool TwoStopBits = false;
    bool RtsCtsFlow = false;
    bool XonXoffOutput = false; // IXON: the device's XOFF holds what is sent to it
    bool XonXoffInput = false;  // IXOFF: XOFF is sent when input runs over
    uint8_t XonChar = 17;
    uint8_t XoffChar = 19;

    bool operator==(const TerminalLineSettings&) const = default;
};

// Which of the program's settings reach the device through this system's pseudo-terminals, as
// found by trying each one on the pair when it is made.
struct CarriedSettings {
    bool BaudRate = false;
    bool DataBits = false;
    bool Parity = false;
    bool StopBits = false;
    bool FlowControl = false; // RTS/CTS, XON/XOFF and its characters
    // DTR, RTS, CTS, DSR, RI and DCD: a pseudo-terminal has no modem lines (TIOCMGET and
    // TIOCMSET fail on either side), so the program can neither set nor see them. Breaks are
    // not passed on either.
    bool ModemLines = false;
};

// The settings of a device state, as a terminal would hold them.
TerminalLineSettings SettingsOfDevice(const DeviceControlBlock& dcb);

// Puts into dcb what changed from before to after, for the settings that are carried; a baud
// rate of 0 (the program's "hang up") is not a rate and is left out. True when dcb changed.
bool ApplyChangedSettings(const TerminalLineSettings& before, const TerminalLineSettings& after,
                          const CarriedSettings& carried, DeviceControlBlock& dcb);

class PseudoTerminal {
public:
    // Makes the pair, puts the slave in raw mode with the given settings and links linkPath to
    // the slave. Refuses a linkPath that is taken by anything but a link to a pseudo-terminal
    // that no longer exists (a link left behind by an earlier run). Raises SerialError.
    PseudoTerminal(const std::string& linkPath, const TerminalLineSettings& initial);
    // Closes the master and removes the link.
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Non-blocking; in packet mode every read starts with a status byte (TIOCPKT_DATA before
    // data). -1 once CloseMaster was called.
    int Master() const { return master_; }
    const std::string& SlavePath() const { return slavePath_; }
    const std::string& LinkPath() const { return linkPath_; }
    const CarriedSettings& Carried() const { return carried_; }

    // The slave's settings this moment. Sets EXTPROC again when the program cleared it, so its
    // next change is noticed too. False when they cannot be read.
    bool ReadSettings(TerminalLineSettings& settings);
    // Drops what waits in the slave's input, unread by the program.
    void DropProgramInput();
    // The program's side hangs up (its reads end, its poll reports POLLHUP) and the link goes.
    void CloseMaster();

private:
    bool WriteSettings(const TerminalLineSettings& settings);
    void FindCarriedSettings();
    void RemoveLink();

    int master_ = -1;
    std::string slavePath_;
    std::string linkPath_;
    bool linked_ = false;
    CarriedSettings carried_;
};

} // namespace port::posix
