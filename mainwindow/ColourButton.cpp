/*
 * Paints the held colour into a rounded swatch that becomes the button's icon, once at
 * construction and again at each colour change.
 */
#include "mainwindow/ColourButton.h"

#include <QPainter>
#include <QPixmap>

ColourButton::ColourButton(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFixedSize(23, 22);
    setIconSize(QSize(16, 16));
    setFocusPolicy(Qt::TabFocus);
    SetButtonColor(color_);
}

void ColourButton::SetButtonColor(const QColor& color) {
    color_ = color;
    const qreal dpr = devicePixelRatioF();
    QPixmap swatch(QSize(16, 16) * dpr);
    // Drawing stays in 16 by 16 units; at ratio 2 the pixmap holds 32 by 32 pixels.
    swatch.setDevicePixelRatio(dpr);
    swatch.fill(Qt::transparent);
    QPainter p(&swatch);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Dark), 1));
    p.setBrush(color_);
    // The outline, 1 wide and centred on 1.5 and 14.5, covers 1 to 15.
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2, 2);
    p.end();
    setIcon(QIcon(swatch));
}
