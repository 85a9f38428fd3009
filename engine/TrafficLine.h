#pragma once
// TrafficLine: one line of traffic as a value, made once by the thread that read or wrote its
// bytes: its direction, the time of day it was stamped with, its data bytes and what showing
// them needs (TrafficData). Nothing here is text to be read back: the front ends make the text
// they show or write from the value (FormatTrafficLine for ombrixa-cli, the pump's prefix and
// view text in the window).
//
// Plain values without shared state: any thread, one thread per object.

#include "base/Clock.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Put between two hex pairs of a shown line.
inline constexpr std::string_view HexSeparator = " ";

enum class Direction : uint8_t { Received, Sent };

// The data of a traffic line or of a queued send text: the bytes, and how they are shown,
// decided by the mode in force when they were read or when the text was queued.
struct TrafficData {
    // The bytes shown as hex pairs joined by HexSeparator, or as characters (`typed`, when the
    // characters differ from the bytes).
    static TrafficData Of(std::string bytes, bool hex, std::string typed = {}) {
        return {std::move(bytes), hex, HexSeparator, std::move(typed)};
    }

    // Read from the device, or to be written to it (of an echo: those the device took).
    std::string Bytes;
    // Shown as upper-case hex pairs joined by Separator (a text with static storage);
    // otherwise as characters.
    bool Hex = true;
    std::string_view Separator = HexSeparator;
    // Characters of a sent text as the user typed them, when they differ from Bytes: "\r" and
    // "\n" stand for one byte each. Empty when the characters shown are Bytes themselves.
    std::string Typed;

    // The number of characters shown, and the one at `position` (below Size), without making
    // the text.
    std::size_t Size() const;
    char At(std::size_t position) const;
    // The characters shown: Bytes or Typed as they are, or the hex pairs made in `scratch`.
    std::string_view Shown(std::string& scratch) const;
    std::string Text() const;
    // The first `count` bytes, with the characters that stand for them.
    TrafficData Front(std::size_t count) const;

    bool operator==(const TrafficData&) const = default;
};

// A send text as typed, made the bytes it stands for once, when it is queued: hex pair text in
// hex mode (any case, pairs apart or together), character text with the escapes "\r" and "\n"
// otherwise. None for a text that is not hex pair text in hex mode.
std::optional<TrafficData> SendDataOf(std::string_view text, bool hex);

struct TrafficLine {
    Direction Way = Direction::Received;
    base::TimeOfDay Time;
    TrafficData Data;

    bool Received() const { return Way == Direction::Received; }
    // The characters of FormatTrafficLine: the queues' measure of the room a line takes.
    std::size_t TextSize() const;

    bool operator==(const TrafficLine& other) const;
};

// The line as ombrixa-cli writes it: "R" (received) or "T" (sent), "[hh:nn:ss.zzz]", the data
// as shown; with room for `more` characters the caller adds.
std::string FormatTrafficLine(const TrafficLine& line, std::size_t more = 0);

} // namespace engine
