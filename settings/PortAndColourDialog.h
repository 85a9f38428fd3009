#pragma once
// Settings dialog with three panels, one shown per opening, the dialog sized to it: the colours
// (Panel6), the custom baud rate (Panel7) and the flow control of the port (Panel8). The colour
// and custom baud rate panels read and write the settings record; the flow-control panel reads
// and writes the port component of the engine, which applies each change to an open device at
// once. The flow-control panel is in PortAndColourDialogFlow.cpp. GUI thread only.

#include "text/RichEditApi.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

namespace serial {
class Session;
}
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class ColorSwatch;

class PortAndColourDialog : public QDialog {
    Q_OBJECT
public:
    explicit PortAndColourDialog(QWidget* parent = nullptr);

    // The engine whose port the flow-control panel shows and changes; set once it exists.
    serial::Session* Engine = nullptr;
    // The colour chooser; tests answer it through this (nothing: cancelled).
    std::function<std::optional<QColor>(const QColor& initial)> ColorChooser;
    // Runs after "Ok" stored the colours: the views take their backgrounds.
    std::function<void()> OnColoursApplied;

    // --- Panel6: colours ---
    QFrame* Panel6 = nullptr;
    ColorSwatch* Panel1 = nullptr;  // "Receive Window:"
    ColorSwatch* Panel2 = nullptr;  // "Send Window:"
    ColorSwatch* Panel3 = nullptr;  // "Search Window:"
    ColorSwatch* Panel4 = nullptr;  // "Receive Message Font:"
    ColorSwatch* Panel5 = nullptr;  // "Send Message Font:"
    QPushButton* Button1 = nullptr; // "Default"
    QPushButton* Button2 = nullptr; // "Ok"
    QPushButton* Button3 = nullptr; // "Cancel"

    // --- Panel7: custom baud rate ---
    QFrame* Panel7 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* Edit1 = nullptr; // the custom baud rate in decimal
    QPushButton* Button4 = nullptr;

    // --- Panel8: flow control ---
    QFrame* Panel8 = nullptr;
    QComboBox* ComComboBox1 = nullptr; // "FlowControl Mode": Hardware, Software, None, Custom
    QCheckBox* CheckBox1 = nullptr;    // DSR sensitivity
    QCheckBox* CheckBox2 = nullptr;    // output DSR flow
    QCheckBox* CheckBox3 = nullptr;    // output CTS flow
    QCheckBox* CheckBox4 = nullptr;    // XON/XOFF on input
    QCheckBox* CheckBox5 = nullptr;    // XON/XOFF on output
    QCheckBox* CheckBox6 = nullptr;    // transmit continues after XOFF
    QComboBox* ComboBox1 = nullptr;    // "ControlDTR"
    QComboBox* ComboBox2 = nullptr;    // "ControlRTS"
    QLineEdit* LabeledEdit1 = nullptr; // "XonChar"
    QLineEdit* LabeledEdit2 = nullptr; // "XoffChar"
    QPushButton* Button5 = nullptr;    // "Default"
    QPushButton* Button6 = nullptr;    // "Save"
    QPushButton* Button7 = nullptr;    // "Refresh"

    // --- handlers ---
    void FormShow();
    void Panel1Click() { ChooseSwatchColour(Panel1); }
    void Panel2Click() { ChooseSwatchColour(Panel2); }
    void Panel3Click() { ChooseSwatchColour(Panel3); }
    void Panel4Click() { ChooseSwatchColour(Panel4); }
    void Panel5Click() { ChooseSwatchColour(Panel5); }
    void Button1Click() { ShowDefaultColours(); }
    void Button2Click() { StoreColours(); }
    void Button3Click() { close(); }
    // "Ok" of the custom baud rate panel: stores Edit1 as the custom baud rate and closes; a
    // text that is no 32-bit integer raises serial::EConvertError (reported by the handler's
    // connection) and the dialog stays open.
    void Button4Click();
    void Button5Click() { ShowDefaultFlowCharacters(); }
    void Button6Click() { SaveFlowControl(); }
    void Button7Click() { RefreshFlowControl(); }
    void ComComboBox1Change() { ApplyChosenKind(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPanel6();
    void buildPanel7();
    void buildPanel8();
    std::array<ColorSwatch*, 5> Swatches() const {
        return {Panel1, Panel2, Panel3, Panel4, Panel5};
    }

    // Colours.
    void ShowStoredColours();
    void ChooseSwatchColour(ColorSwatch* swatch);
    void ShowDefaultColours();
    void StoreColours();

    // Flow control.
    void RefreshFlowControl();
    void ApplyChosenKind();
    // The kind list shows the kind the controls form as the user changes them.
    void FollowKind();
    void ShowDefaultFlowCharacters();
    void SaveFlowControl();

    QColor lastChosen_ = Qt::black; // the chooser opens on the colour chosen last
    bool applyingKind_ = false;
};
