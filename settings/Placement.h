#pragma once
// Where the settings dialogs appear: opened from the main menu, at the owner window's left edge
// + 50 and top edge + 100; opened from a toolbar button, at the mouse pointer. GUI thread only.

#include <QPoint>

class QWidget;

// Left + 50, top + 100 of the dialog's owner (its parent window); nothing without one.
void PlaceBelowOwner(QWidget* dialog);

// Left edge at the pointer's x, moved left so that the dialog ends at the right edge of the
// pointer's screen; bottom edge 50 pixels above the pointer, but never above the top of the
// screen, so the title bar stays within reach.
void PlaceAtPointer(QWidget* dialog, QPoint pointer);
