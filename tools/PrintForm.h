#pragma once
// Print preview of the receive view; the preview and its buttons come with printing.
// GUI thread only.

#include "tools/ShellDialog.h"

class TPrintForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TPrintForm(QWidget* parent = nullptr)
        : TShellDialog("PrintForm", "Print Preview", QSize(640, 480), parent) {}
};
