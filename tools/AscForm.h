#pragma once
// The ASCII code table; the table itself comes later.
// GUI thread only.

#include "tools/ShellDialog.h"

class TAscForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TAscForm(QWidget* parent = nullptr)
        : TShellDialog("AscForm", "ASCII", QSize(615, 591), parent) {}
};
