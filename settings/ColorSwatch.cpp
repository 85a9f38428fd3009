/*
 * Paints a button as a sunken panel in the current colour; SetColor stores the colour, shows it as
 * an upper-case hex tooltip and requests the repaint that uses it.
 */
#include "settings/ColorSwatch.h"

#include "views/RichEdit.h"

#include <QPainter>
#include <qdrawutil.h>

ColorSwatch::ColorSwatch(const QString& name, const QString& label, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(name);
    setAccessibleName(label);
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetColor(text::ColorRef color) {
    color_ = color;
    setToolTip(views::RichEdit::ToQColor(color).name(QColor::HexRgb).toUpper());
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QBrush fill(views::RichEdit::ToQColor(color_));
    qDrawShadePanel(&painter, rect(), palette(), true, 1, &fill);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // A one-pixel pen makes drawRect reach one pixel beyond the rectangle's width and height,
        // so 2 against -3 leaves two pixels free on all four sides.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}
