#pragma once
// Adds the buttons of the program's toolbars in one way: a named, icon-only button whose hint
// is also its accessible name, so screen readers and tests reach it. GUI thread only.

#include "tools/ImageList.h"

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

enum class ButtonKind { Push, Check };

QToolButton* AddToolButton(QToolBar* bar, const char* objectName, const QString& hint, Img image,
                           ButtonKind kind = ButtonKind::Push);

// A separator; named only where a window refers to it.
QAction* AddSeparator(QToolBar* bar, const char* objectName = nullptr);

// Shows or hides a control of a toolbar (a toolbar decides the visibility of its controls
// through their actions, not through the controls themselves).
void SetToolBarWidgetVisible(QToolBar* bar, QWidget* control, bool visible);
