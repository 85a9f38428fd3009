#pragma once
// The port list of the main toolbar (CBoxPort): the serial ports the system lists, the paths
// given with --port and LOOPBACK. It tells its owner each time the user opens it, so the list
// can be refilled with the ports present at that moment. GUI thread only.

#include <QComboBox>
#include <QStringList>

#include <functional>

class TPortList : public QComboBox {
public:
    using QComboBox::QComboBox;

    std::function<void()> OnDropDown;

    // Fills the list anew, sorted without regard to case, keeping the chosen port when it is still
    // there. When the system's list cannot be read, the user is told once.
    void Refill(const QStringList& extraPorts);

    void showPopup() override {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }

private:
    bool failureReported_ = false;
};
