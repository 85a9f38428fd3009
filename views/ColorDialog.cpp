#include "views/ColorDialog.h"

#include "views/RichEdit.h"

#include <QColorDialog>

namespace views {

namespace {

// Qt's chooser has 16 custom slots; the last four of the 20 colours take the last four of its
// 48 basic ones (the bottom of the last column), so all 20 are offered.
void OfferCustomColours() {
    const int custom = QColorDialog::customCount();
    const int spill = int(CustomColours.size()) - custom;
    for (int i = 0; i < int(CustomColours.size()); ++i) {
        const QColor colour = RichEdit::ToQColor(CustomColours[std::size_t(i)]);
        if (i < custom)
            QColorDialog::setCustomColor(i, colour);
        else
            QColorDialog::setStandardColor(48 - spill + (i - custom), colour);
    }
}

} // namespace

std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* owner) {
    OfferCustomColours();
    // Qt's own dialog: a desktop's native chooser would not show the custom colours.
    const QColor chosen =
        QColorDialog::getColor(initial, owner, "Color", QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace views
