#pragma once
// Settings dialog with three panels, one shown per opening: the colours, the custom baud rate
// and the flow control. The custom baud rate panel is built; the other two come with their
// features. GUI thread only; it reads and writes the settings record.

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

    // Shows the stored custom baud rate in Edit1 and places the dialog by its owner.
    void FormShow();
    // "Ok" of the custom baud rate panel: stores Edit1 as the custom baud rate and closes; a
    // text that is no 32-bit integer raises serial::EConvertError (reported by the handler's
    // connection) and the dialog stays open.
    void Button4Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPanel7();
};
