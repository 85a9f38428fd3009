#pragma once
// The About window; its labels come with the Help menu's links.
// GUI thread only.

#include "tools/ShellDialog.h"

class TaboutForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TaboutForm(QWidget* parent = nullptr)
        : TShellDialog("aboutForm", "About", QSize(373, 176), parent) {}
};
