#include "views/ToolButtons.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

QToolButton* AddToolButton(QToolBar* bar, const char* objectName, const QString& hint, Img image,
                           ButtonKind kind) {
    auto* button = new QToolButton(bar);
    button->setObjectName(objectName);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(IconOf(image));
    button->setAutoRaise(true);
    button->setCheckable(kind == ButtonKind::Check);
    // A click does not take the focus away from the view the user reads or types in; the Tab key
    // reaches the button, so it works without a mouse.
    button->setFocusPolicy(Qt::TabFocus);
    bar->addWidget(button);
    return button;
}

QAction* AddSeparator(QToolBar* bar, const char* objectName) {
    QAction* separator = bar->addSeparator();
    if (objectName)
        separator->setObjectName(objectName);
    return separator;
}

void SetToolBarWidgetVisible(QToolBar* bar, QWidget* control, bool visible) {
    for (QAction* action : bar->actions()) {
        if (bar->widgetForAction(action) == control)
            action->setVisible(visible);
    }
}
