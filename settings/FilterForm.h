#pragma once
// The receive filter dialog; its byte table comes with the filter. GUI thread only.

#include "tools/ShellDialog.h"

class TFilterForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TFilterForm(QWidget* parent = nullptr)
        : TShellDialog("FilterForm", "Receiving Filter", QSize(220, 195), parent) {}
};
