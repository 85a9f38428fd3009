#pragma once
// The colour button of the main toolbar: a flat button showing a swatch of the colour it holds.
// A click applies that colour to the selected text; the arrow button beside it chooses another.
// GUI thread only.

#include <QColor>
#include <QToolButton>

class ColourButton : public QToolButton {
    Q_OBJECT
public:
    explicit ColourButton(QWidget* parent = nullptr);

    void SetButtonColor(const QColor& color);
    QColor ButtonColor() const { return color_; }

private:
    QColor color_ = Qt::black;
};
