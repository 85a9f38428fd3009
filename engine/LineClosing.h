#pragma once
// When a traffic line being gathered is closed: once more than the read interval has passed
// since its last byte (0: no such rule), or once more than (bytes + 1) x multiplier + constant ms
// have passed since it began (0: no such rule). The receive thread groups received bytes by it,
// and the pass-through groups both directions by it. Plain function: any thread.

#include <cstdint>

namespace engine {

inline constexpr uint32_t NoLineClosing = 0xFFFFFFFFu;

// Milliseconds from `now` until a rule closes the line (0: it is closed now), NoLineClosing when
// no rule can. Ticks wrap: elapsed time is uint32_t(now - then).
inline uint32_t UntilLineCloses(uint32_t now, uint32_t lineStart, uint32_t lastByte, uint32_t bytes,
                                uint32_t interval, uint32_t multiplier, uint32_t constant) {
    // A rule fires once more than its time has passed.
    const auto until = [now](uint32_t since, uint32_t time) {
        const uint32_t elapsed = now - since;
        return elapsed > time ? 0u : time - elapsed + 1;
    };
    uint32_t wait = NoLineClosing;
    if (interval != 0) {
        wait = until(lastByte, interval);
    }
    const uint32_t total = (bytes + 1) * multiplier + constant;
    if (total != 0) {
        const uint32_t byTotal = until(lineStart, total);
        wait = byTotal < wait ? byTotal : wait;
    }
    return wait;
}

} // namespace engine
