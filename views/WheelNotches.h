#pragma once
// Wheel scrolling of the text views: one notch (120 eighths of a degree, summed from
// high-resolution wheels) scrolls exactly three lines, whatever the desktop's wheel setting.
//
// Threads: GUI thread only.

#include <QScrollBar>
#include <QWheelEvent>

namespace views {

// Scrolls `bar` by the whole notches `event` completes, keeping the part of a notch in `angle`
// (a turn the other way starts a fresh notch). False for a wheel event without a vertical turn,
// which the view handles as it would.
inline bool ScrollByNotches(QScrollBar* bar, QWheelEvent* event, int& angle) {
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return false;
    if ((delta > 0) != (angle > 0))
        angle = 0;
    angle += delta;
    const int notches = angle / 120;
    angle -= notches * 120;
    if (notches != 0)
        bar->setValue(bar->value() - notches * 3);
    event->accept();
    return true;
}

} // namespace views
