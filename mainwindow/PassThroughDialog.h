#pragma once
// The pass-through dialog (Tools, "Pass-through..."): the path of the link a program opens as
// if it were the device (default /tmp/ttyV0; kept for the run, not stored), "Start", which
// opens the port chosen on the toolbar with its line settings and bridges it to the link,
// "Stop", a line that says what the pass-through is doing and a list of what it reported last.
// It only shows what the main window tells it and reaches the window through its hooks. GUI
// thread only.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class PassThroughDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* DefaultLink = "/tmp/ttyV0";

    explicit PassThroughDialog(QWidget* parent = nullptr);

    // Set by the main window.
    std::function<void(const QString& link)> OnStart;
    std::function<void()> OnStop;

    // running: "Start" and the path are off, "Stop" on; state is the line under them, notices
    // the list below it (one a line).
    void ShowState(bool running, const QString& state, const QString& notices = {});

private:
    void buildUi();
    void Start();

    QLineEdit* linkPathEdit = nullptr;
    QPushButton* passThroughStartButton = nullptr;
    QPushButton* passThroughStopButton = nullptr;
    QLabel* passThroughStateLabel = nullptr;
    QPlainTextEdit* passThroughNoticeList = nullptr;
};
