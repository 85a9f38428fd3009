#pragma once
// Converter among hexadecimal, decimal and binary; its fields come with the converter.
// GUI thread only.

#include "tools/ShellDialog.h"

class THexDecForm : public TShellDialog {
    Q_OBJECT
public:
    explicit THexDecForm(QWidget* parent = nullptr)
        : TShellDialog("HexDecForm", "HexDecBin Converter", QSize(342, 163), parent) {}
};
