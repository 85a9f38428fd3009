#pragma once
// The auto save and auto clear dialog; its two pages come with those features. GUI thread only.

#include "tools/ShellDialog.h"

class TTimeSaveForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TTimeSaveForm(QWidget* parent = nullptr)
        : TShellDialog("TimeSaveForm", "Auto Save", QSize(320, 160), parent) {}
};
