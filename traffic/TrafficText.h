#pragma once
// What one traffic line adds to a view (the grey prefix and the data text), and how it is
// inserted. Used by the view pump and auto-save staging.
// Threads: the thread of the view (the GUI thread).

#include "text/RichEditApi.h"

#include <string>
#include <string_view>

namespace traffic {

// Colour of the time stamp and Rx/Tx prefix of a traffic line.
inline constexpr text::ColorRef PrefixColor = 0x808080;
inline constexpr std::string_view TrafficFont = "Courier New";

struct TrafficText {
    std::u16string prefix;
    std::u16string data;
};

// A line in the tagged display: the prefix, then the data without a line break of its own at
// the end, then one line break.
TrafficText TaggedText(std::string_view prefix, std::string_view data);
// Appends the line at the end of the editor: the prefix in PrefixColor, the data in `color`.
void InsertTraffic(text::IRichEdit& editor, const TrafficText& text, text::ColorRef color);
std::u16string AsciiToUtf16(std::string_view text);

} // namespace traffic
