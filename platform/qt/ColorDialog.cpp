/*
 * Puts the CustomColours into the custom slots of the standard colour dialog, shows it, and gives
 * back the choice, or nullopt on cancel.
 */
#include "platform/qt/ColorDialog.h"

#include "platform/qt/RichEdit.h"

#include <QColorDialog>

namespace platform {

std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* owner) {
    for (int i = 0; i < int(CustomColours.size()); ++i)
        QColorDialog::setCustomColor(i, RichEdit::ToQColor(CustomColours[std::size_t(i)]));
    const QColor chosen = QColorDialog::getColor(initial, owner, "Color");
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace platform
