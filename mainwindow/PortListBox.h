#pragma once
// The port list of the main toolbar (portList): the serial ports the system lists (with their
// stable /dev/serial/by-id names), the paths given with --port and LOOPBACK. Each item's text is
// the plain path, which is what opens and what the caption shows; the open list shows each
// port's description in a second column and as the item's tooltip. It tells its owner each time
// the user opens it, so the list can be refilled with the ports present at that moment.
// GUI thread only.

#include "port/SerialPorts.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

class PortListBox : public QComboBox {
public:
    // The item role that holds a port's description (also its tooltip).
    static constexpr int DescriptionRole = Qt::UserRole + 1;

    explicit PortListBox(QWidget* parent = nullptr);

    std::function<void()> OnDropDown;
    // Where the system's ports come from; tests give a list of their own.
    std::function<port::SystemPortList()> SystemPorts = [] { return port::ListSystemPorts(); };

    // Fills the list anew, sorted without regard to case, keeping the chosen port when it is still
    // there. When the system's list cannot be read, the user is told once.
    void Refill(const QStringList& extraPorts);

    void showPopup() override {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }

private:
    // Makes the open list wide enough for the path column and the description column.
    void FitPopup();

    bool failureReported_ = false;
};
