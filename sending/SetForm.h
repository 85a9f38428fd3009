#pragma once
// The send settings dialog: each opening shows one of its three panels (periodic send, port
// time-outs, trigger send). The panels' controls come with those features. GUI thread only.

#include "tools/ShellDialog.h"

class QFrame;

class TSetForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TSetForm(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr; // periodic send
    QFrame* Panel2 = nullptr; // port time-outs
    QFrame* Panel3 = nullptr; // trigger send
};
