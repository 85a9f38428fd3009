/*
 * Moves a dialog to a fixed offset from its owner's window frame, or to the pointer within the
 * usable area of the screen.
 */
#include "settings/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void PlaceBelowOwner(QWidget* dialog) {
    if (QWidget* owner = dialog->parentWidget())
        dialog->move(owner->window()->frameGeometry().topLeft() + QPoint(50, 100));
}

void PlaceAtPointer(QWidget* dialog, QPoint pointer) {
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    const QSize size = dialog->frameGeometry().size();
    int left = pointer.x();
    // right() is the last column inside the area, hence the + 1. With right() at 1919, a dialog
    // 300 wide at x 1900 would end at 2200, so it starts at 1620.
    if (left + size.width() > area.right() + 1)
        left = area.right() + 1 - size.width();
    // Above the pointer; a dialog that would reach past the top starts at the top instead.
    const int top = std::max(pointer.y() - size.height() - 50, area.top());
    // The left limit is applied last, so a dialog wider than the screen keeps its left part
    // visible.
    dialog->move(std::max(left, area.left()), top);
}
