// The send engine driven by a settings record from a damaged "data" file: the input's first
// bytes replace the start of the record (periodic, trigger, filter, checksum and display fields),
// the rest is the send editor's text and the lines that arrive, one at each pump tick. The engine
// runs on fake views, timers, clock and device, with the port open. Whatever the record holds,
// nothing the sanitizers see happens and every message box has a text.

#include "fuzz/FuzzTargets.h"
#include "support/SendEngineOnFakes.h"
#include "text/TextCodec.h"
#include "traffic/TriggerSend.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

// The record fields the send engine reads lie in its first 256 bytes.
constexpr size_t RecordBytes = 256;
constexpr int MaxSteps = 128;

struct Engine : testsupport::SendEngineOnFakes {
    Engine() { Open("FUZZ"); }

    void Tick(uint32_t ms) {
        clock.Advance(ms);
        pumpTimer().Fire();
        periodicTimer().Fire();
        while (queue.Take()) {
        }
    }
};

} // namespace

Verdict SettingsDrivenEngine(const uint8_t* data, size_t size) {
    Engine e;
    const size_t recordPart = std::min(size, RecordBytes);
    std::memcpy(&e.settings, data, recordPart);
    std::string_view rest = AsText(data + recordPart, size - recordPart);

    // The send editor's text up to the first NUL; its lines end with CR.
    const size_t editorEnd = std::min(rest.find('\0'), rest.size());
    e.sendEdit.InsertAtCaret(text::ToDisplayText(rest.substr(0, editorEnd)));
    e.sendEdit.SetCaretPosition(0);
    rest.remove_prefix(std::min(rest.size(), editorEnd + 1));

    const base::TimeOfDay at = traffic::TimeOfDayOfDateTime(e.settings.TriggerTime);
    e.clock.SetTimeOfDay(at.Hour, at.Minute, at.Second);
    e.ApplyDisplay();
    e.Arm();
    e.periodicTimer().enabled = e.settings.PeriodicEnabled != 0;

    // Each further NUL-separated part is a line: its first byte picks the direction and how long
    // the tick after it waits, the rest is its data.
    for (int step = 0; step < MaxSteps && !rest.empty(); ++step) {
        const size_t end = std::min(rest.find('\0'), rest.size());
        const std::string_view part = rest.substr(0, end);
        rest.remove_prefix(std::min(rest.size(), end + 1));
        if (part.empty())
            continue;
        const uint8_t control = uint8_t(part[0]);
        const auto way = control & 1 ? engine::Direction::Sent : engine::Direction::Received;
        const bool hex = (control & 1 ? e.comm.HexSend : e.comm.HexReceive).load() != 0;
        e.QueueFinishedLine(way, {12, 0, 0, 0},
                            engine::TrafficData::Of(std::string(part.substr(1)), hex));
        e.Tick(uint32_t(control >> 1) * 8);
    }
    for (int step = 0; step < 16; ++step)
        e.Tick(500);

    for (const base::MessageBoxRequest& shown : e.messages.shown)
        if (shown.text.empty())
            return "a message box without a text";
    return {};
}

} // namespace fuzz
