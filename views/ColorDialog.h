#pragma once
// The colour chooser of the text-colour tool and the colour settings: the platform's colour
// dialog with the program's 20 custom colours. GUI thread only.

#include "text/RichEditApi.h"

#include <QColor>

#include <array>
#include <optional>

class QWidget;

namespace views {

// The custom colours as Windows colour values (0x00BBGGRR), in the order the chooser lists them.
inline constexpr std::array<text::ColorRef, 20> CustomColours = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0};

// Runs the dialog on `initial`; the chosen colour, or nothing when the user cancels.
std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* owner);

} // namespace views
