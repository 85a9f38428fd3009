#pragma once
// A colour swatch: a small sunken panel filled with the colour being edited. It is a button to
// the user (mouse click, Space with the keyboard focus) and to screen readers. GUI thread only.

#include "text/RichEditApi.h"

#include <QAbstractButton>

class ColorSwatch : public QAbstractButton {
    Q_OBJECT
public:
    // name: the object name; label: the label text beside it, which names it for screen readers.
    ColorSwatch(const QString& name, const QString& label, QWidget* parent);

    void SetColor(text::ColorRef color);
    text::ColorRef Color() const { return color_; }

    QSize sizeHint() const override { return {89, 21}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    text::ColorRef color_ = 0;
};
