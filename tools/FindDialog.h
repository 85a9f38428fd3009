#pragma once
// The find dialog over the receive view; its search controls come with find.
// GUI thread only.

#include "tools/ShellDialog.h"

class TFindDialog : public TShellDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent = nullptr)
        : TShellDialog("FindDialog", "Find", QSize(388, 105), parent) {
        // Stays above the main window while the user goes on reading the view.
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
};
