#pragma once
// The dialog that starts listening on two ports: the first port is the one chosen on the main
// toolbar, with the toolbar's line settings for both; the user picks the second port from the
// same names. "Listen" hands the choice to the main window's hook; the dialog reads and stores
// no settings of its own. Built in code; GUI thread only.

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ListenDialog : public QDialog {
    Q_OBJECT
public:
    explicit ListenDialog(QWidget* parent = nullptr);

    // Fills the dialog before it shows: the first port, its line settings as one text
    // ("9600,None,8,1"), and the ports offered as the second (the first is left out).
    void Offer(const QString& firstPort, const QString& lineSettings, const QStringList& ports);

    // Set by the main window: "Listen" with the second port chosen (the dialog has closed).
    std::function<void(const QString& secondPort)> OnListen;

private:
    void buildUi();
    void Listen();

    QLineEdit* firstPortEdit = nullptr;
    QComboBox* secondPortList = nullptr;
    QLineEdit* lineSettingsEdit = nullptr;
    QLabel* directionsLabel = nullptr;
    QPushButton* listenButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
