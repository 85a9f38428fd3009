// The RTF reader on any bytes, and the writer on what it read: what is read once comes back the
// same from the writer's bytes, in the normalised form, and a second round changes nothing.

#include "fuzz/FuzzTargets.h"
#include "text/rtf/Rtf.h"

#include <algorithm>

namespace fuzz {

Verdict RtfRoundTrip(const uint8_t* data, size_t size) {
    const rtf::ReadResult first = rtf::Read(AsText(data, size));
    const std::string written = rtf::Write(first.document);
    const rtf::ReadResult second = rtf::Read(written);
    if (!second.complete)
        return "the writer's bytes read as incomplete: " + second.error;
    if (second.document.paragraphs != rtf::Normalized(first.document.paragraphs))
        return "the paragraphs differ after writing and reading again";
    if (second.document.fontName != first.document.fontName)
        return "the font name differs after writing and reading again";
    if (second.document.fontSizeHalfPoints !=
        std::clamp(first.document.fontSizeHalfPoints, 1, 3276))
        return "the font size differs after writing and reading again";
    if (rtf::Write(second.document) != written)
        return "writing what was read again gives other bytes";
    return {};
}

} // namespace fuzz
