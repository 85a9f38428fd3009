#pragma once
// Borderless popup that shows a selection's values at the mouse pointer; its panels come with the
// conversions. GUI thread only.

#include "tools/ShellDialog.h"

class TPopForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TPopForm(QWidget* parent = nullptr)
        : TShellDialog("PopForm", "", QSize(368, 240), parent) {
        // A popup: no frame, and it goes away as soon as the user clicks elsewhere.
        setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    }
};
