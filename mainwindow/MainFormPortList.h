#pragma once
// The port list of the main toolbar: it tells its owner each time the user opens it, so the list
// can be refilled with the ports present at that moment. GUI thread only.

#include <QComboBox>

#include <functional>

class TPortList : public QComboBox {
public:
    using QComboBox::QComboBox;

    std::function<void()> OnDropDown;

    void showPopup() override {
        if (OnDropDown)
            OnDropDown();
        QComboBox::showPopup();
    }
};
