#include "cli/Monitor.h"

#include "base/Counted.h"
#include "cli/InputLines.h"
#include "cli/Listener.h"
#include "cli/OutputPieces.h"
#include "cli/OutputWriter.h"
#ifndef _WIN32
#include "cli/PassThrough.h"
#endif
#include "cli/RejectedLine.h"
#include "cli/StandardInput.h"
#include "cli/TerminationSignals.h"
#include "cli/TrafficOutput.h"
#include "cli/UnsentReport.h"
#include "engine/MergedLines.h"
#include "engine/Session.h"
#include "port/WakeEvent.h"
#include "text/TextCodec.h"

#include <cstdio>
#include <optional>
#include <string>

namespace cli {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long a monitor ended otherwise than by its input gives standard output to take the lines
// still waiting; the rest of the second a signal allows is for closing the port.
constexpr auto OutputGrace = 200ms;

enum class End { Input, Signal, DeviceGone, ReopenFailed, OutputClosed, LinkRefused };

// A device that streams queues a line every few dozen microseconds; woken for each, the loop and
// the writing thread would spend more on waking than on the lines. After a wake that found lines
// the loop pauses this long, and the next one takes all that came meanwhile. The first line
// after a quiet spell is taken at once.
constexpr std::chrono::milliseconds StreamPause{1};

// Milliseconds from now until `at`, rounded up.
int MsUntil(Clock::time_point at) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// Finishes the opening whose outcome is there; false, with the reason on standard error, when
// the port did not open.
bool FinishOpening(engine::Session& session) {
    try {
        if (session.FinishOpen()) {
            // The port's own settings: a USB adapter may be back at a new node.
            std::fprintf(stderr, "Port open: %s\n", session.LineDescription().c_str());
            return true;
        }
        std::fprintf(stderr, "The port %s did not open.\n", session.DeviceName().c_str());
    } catch (const engine::ConnectionError& failure) {
        std::fprintf(stderr, "%s\n", failure.Text.c_str());
    }
    return false;
}

enum class Opened { Yes, No, Signal };

// Waits for the opening under way and finishes it. The device is made on the session's worker,
// so a signal ends a slow opening (a network port's name lookup and connect) or a wait for a
// device to come back at once.
Opened AwaitOpening(engine::Session& session, const TerminationSignals& signals,
                    port::WakeEvent& news) {
    StandardInput waiter(signals);
    while (!session.OpenMade()) {
        waiter.WaitForNews(-1, news);
        if (signals.Arrived() != 0) {
            session.CancelOpen();
            return Opened::Signal;
        }
    }
    return FinishOpening(session) ? Opened::Yes : Opened::No;
}

Opened Open(engine::Session& session, const port::LineSettings& line,
            const TerminationSignals& signals, port::WakeEvent& news) {
    session.BeginOpen(line, [&news] { news.Signal(); });
    return AwaitOpening(session, signals, news);
}

// For a device that went away with --reconnect: says so, closes the port and starts the wait for
// the device to come back, whose news wakes the main loop.
void BeginWaitForDevice(engine::Session& session, port::WakeEvent& news) {
    const std::string name = session.DeviceName();
    std::fprintf(stderr, "The device %s has gone away; waiting for it to come back.\n",
                 name.c_str());
    try {
        session.Suspend();
    } catch (const std::exception&) {
        // The device is gone; what its closing says adds nothing.
    }
    session.BeginReopen([&news] { news.Signal(); });
}

// Sends the input and prints the traffic until something ends the monitor. status becomes 1
// for an input line that is not valid hex, or one the device did not take whole. The loop sleeps
// until a signal, input, or the engine's news (lines queued, the device gone or back) wakes it; it
// looks every few ms only while something that announces nothing is under way. With reconnect, a
// device that goes away is waited for (no input is read meanwhile) and the monitor goes on once it
// is back.
End Serve(engine::Session& session, OutputWriter& output, const TerminationSignals& signals,
          port::WakeEvent& news, UnsentReport& unsent, bool reconnect, int& status) {
    InputLines input;
    StandardInput standardInput(signals);
    TrafficOutput traffic(output);
    std::optional<Clock::time_point> stopAt;
    // The queue's cap would drop a line silently; input waits instead while the queue is full.
    const auto room = [&] { return session.QueueHasRoom(); };
    // Of the input line handed on last: a line not sent is named by it (RejectedLine.h).
    uint64_t lineNumber = 0;
    const auto send = [&](std::string_view line) {
        ++lineNumber;
        const std::string text = text::StripTrailingCR(line);
        try {
            session.SendText(text);
        } catch (const engine::ConnectionError& failure) {
            std::fprintf(stderr, "%s\n", RejectedLine(failure.Text, lineNumber, text).c_str());
            status = 1;
        }
    };
    bool waiting = false; // for the device to come back
    bool streaming = false;
    for (;;) {
        if (streaming) {
            signals.Wait(StreamPause);
        }
        const bool wantInput = !waiting && input.Open() && !input.Holding();
        int wait = -1;
        if (waiting) {
            // Only the signals, the output and the opening's news.
        } else if (input.Holding() || (!input.Open() && !stopAt)) {
            wait = 2; // room in the send queue, the end of sending
        } else if (stopAt) {
            wait = MsUntil(*stopAt);
        }
        wait = output.WaitWhileWriting(wait);
        standardInput.Wait(wantInput, wait, news, input);
        if (signals.Arrived() != 0) {
            return End::Signal;
        }
        streaming = traffic.MoveFrom(session);
        if (unsent.Print() != 0) {
            status = 1;
        }
        if (output.Failed()) {
            return End::OutputClosed;
        }
        if (waiting) {
            if (!session.OpenMade()) {
                continue;
            }
            if (!FinishOpening(session)) {
                return End::ReopenFailed;
            }
            waiting = false;
        }
        input.HandOn(room, send);
        if (session.DeviceLost()) {
            // After the end of the input there is nothing left to wait for.
            if (!reconnect || stopAt) {
                return End::DeviceGone;
            }
            BeginWaitForDevice(session, news);
            waiting = true;
            continue;
        }
        if (!stopAt && !input.Open() && !input.Holding() && session.SendingFinished()) {
            stopAt = Clock::now() + AfterInput;
        }
        if (stopAt && Clock::now() >= *stopAt) {
            return End::Input;
        }
    }
}

// ServePassThrough, its end told as the monitor's. With reconnect, a device that goes away is
// waited for, and once it is back a new pass-through makes the same link again.
End PassThrough(engine::Session& session, OutputWriter& output, const TerminationSignals& signals,
                port::WakeEvent& news, const CliOptions& options) {
#ifdef _WIN32
    (void)session, (void)output, (void)signals, (void)news, (void)options;
    return End::LinkRefused; // the options refuse it here
#else
    for (;;) {
        switch (ServePassThrough(session, output, signals, news, options)) {
        case PassThroughEnd::Signal:
            return End::Signal;
        case PassThroughEnd::DeviceGone:
            break;
        case PassThroughEnd::OutputClosed:
            return End::OutputClosed;
        case PassThroughEnd::Refused:
            return End::LinkRefused;
        }
        if (!options.reconnect) {
            return End::DeviceGone;
        }
        BeginWaitForDevice(session, news);
        switch (AwaitOpening(session, signals, news)) {
        case Opened::Yes:
            break;
        case Opened::No:
            return End::ReopenFailed;
        case Opened::Signal:
            return End::Signal;
        }
    }
#endif
}

// Opens PORT2 of --listen with the same line settings, both sessions' workers only reading,
// and runs the listener; its end told as the monitor's. closed is set once both ports are
// closed, status to 1 when a closing failed.
End Listen(engine::Session& first, OutputWriter& output, const TerminationSignals& signals,
           port::WakeEvent& news, const CliOptions& options, bool& closed, int& status) {
    // The second receive thread reads its own copy of the time-outs.
    port::CommTimeouts timeouts = options.line.Timeouts;
    engine::Session second(port::OpenSystemDevice, base::SystemClock(),
                           {timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                            timeouts.ReadTotalTimeoutConstant});
    second.SetNewsHandler([&news] { news.Signal(); });
    // What the second port hears was sent by the device's peer: shown as --ascii-send says.
    second.SetHexModes(!options.asciiSend, !options.asciiSend);
    port::LineSettings line = options.line;
    line.DeviceName = options.listen;
    switch (Open(second, line, signals, news)) {
    case Opened::Yes:
        break;
    case Opened::No:
        status = 1;
        return End::ReopenFailed; // told by the opening
    case Opened::Signal:
        return End::Signal;
    }
    bool closeFailed = false;
    const ListenEnd end =
        ServeListener(first, second, output, signals, news,
                      engine::ListenHold(timeouts.ReadIntervalTimeout), closeFailed);
    closed = true;
    if (closeFailed) {
        status = 1;
    }
    switch (end) {
    case ListenEnd::Signal:
        return End::Signal;
    case ListenEnd::FirstGone:
        return End::DeviceGone;
    case ListenEnd::SecondGone:
        std::fprintf(stderr, "The device %s has gone away.\n", options.listen.c_str());
        status = 1;
        return End::ReopenFailed; // told here
    case ListenEnd::OutputClosed:
        break;
    }
    return End::OutputClosed;
}

// Waits until the output has taken every line, a signal comes or the time is up.
void WaitForOutput(const OutputWriter& output, const TerminationSignals& signals,
                   std::optional<std::chrono::milliseconds> within) {
    const auto end = Clock::now() + within.value_or(0ms);
    while (!output.Idle() && signals.Arrived() == 0 && (!within || Clock::now() < end)) {
        signals.Wait(10ms);
    }
}

} // namespace

std::string UnwrittenLinesReport(uint64_t lines) {
    return "ombrixa-cli: " + base::Counted(lines, "traffic line was", "traffic lines were") +
           " not written: standard output did not take " + (lines == 1 ? "it." : "them.");
}

int RunMonitor(const CliOptions& options) {
    KeepFreedLineMemory();
    TerminationSignals signals;

    // The receive thread reads the grouping time-outs from here on every pass.
    port::CommTimeouts timeouts = options.line.Timeouts;
    // Raised and told by the engine's threads, so made before the session, which stops them.
    port::WakeEvent news;
    UnsentReport unsent(news);
    engine::Session session(port::OpenSystemDevice, base::SystemClock(),
                            {timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                             timeouts.ReadTotalTimeoutConstant});
    session.SetNewsHandler([&news] { news.Signal(); });
    session.SetUnsentHandler([&unsent](const engine::UnsentText& text) { unsent.Collect(text); });
    session.SetHexModes(!options.asciiReceive, !options.asciiSend);
    // The pass-through reads and writes the device itself.
    session.RunWorkers(options.passThrough.empty());
    OutputWriter output(1); // standard output
    signals.Watch();
    switch (Open(session, options.line, signals, news)) {
    case Opened::Yes:
        break;
    case Opened::No:
        return 1;
    case Opened::Signal:
        return 0;
    }

    int status = 0;
    bool closed = false; // by the listener
    const End end = !options.listen.empty()
                        ? Listen(session, output, signals, news, options, closed, status)
                    : options.passThrough.empty()
                        ? Serve(session, output, signals, news, unsent, options.reconnect, status)
                        : PassThrough(session, output, signals, news, options);
    if (end == End::DeviceGone) {
        std::fprintf(stderr, "The device %s has gone away.\n", options.line.DeviceName.c_str());
        status = 1;
    } else if (end == End::ReopenFailed || end == End::LinkRefused) {
        status = 1;
    }
    try {
        // Only after the end of the input is the device given time to take its last bytes.
        if (closed) {
            // Both ports were closed by the listener.
        } else if (end == End::Input) {
            session.Close();
        } else {
            session.CloseNow();
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        status = 1;
    }
    // A write cut short by the closing is told too; after a signal it is what was asked for.
    if (unsent.Print() != 0 && end != End::Signal) {
        status = 1;
    }
    TrafficOutput(output).MoveFrom(session);
    WaitForOutput(output, signals, end == End::Input ? std::nullopt : std::optional(OutputGrace));
    output.Stop(OutputGrace);

    if (output.Failed()) {
        std::fprintf(stderr, "ombrixa-cli: standard output was closed.\n");
        status = 1;
    }
    if (const uint64_t lost = output.Dropped() + output.Waiting(); lost != 0) {
        std::fprintf(stderr, "%s\n", UnwrittenLinesReport(lost).c_str());
        status = 1;
    }
    return status;
}

} // namespace cli
