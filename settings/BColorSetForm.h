#pragma once
// Settings dialog with three panels, one shown per opening: the colours, the custom baud rate
// and the flow control. The custom baud rate panel is built; the other two come with their
// features. GUI thread only.

#include "tools/ShellDialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

class TBColorSetForm : public TShellDialog {
    Q_OBJECT
public:
    explicit TBColorSetForm(QWidget* parent = nullptr);

    QFrame* Panel6 = nullptr; // colours
    QFrame* Panel7 = nullptr; // custom baud rate
    QFrame* Panel8 = nullptr; // flow control
    QLabel* Label6 = nullptr;
    QLineEdit* Edit1 = nullptr; // the custom baud rate in decimal
    QPushButton* Button4 = nullptr;

    // "Ok" of the custom baud rate panel; the settings record's wiring fills it in.
    void Button4Click();

private:
    void buildPanel7();
};
