#pragma once
// The views keep their text as UTF-16 code units, as QString does: a copy across needs no
// conversion.

#include <QString>

#include <string_view>

namespace views {

inline QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

} // namespace views
