#pragma once
// Settings dialog with three panels, one shown per opening, the dialog sized to it: the colours
// (colourPanel), the custom baud rate (customBaudRatePanel) and the flow control of the port
// (flowControlPanel). The main window picks the panel an opening shows. The colour and custom
// baud rate panels read and write the settings record; the flow-control panel reads and writes
// the port component of the engine, which applies each change to an open device at once. Each
// button is connected straight to the method that does its work; the flow-control panel is in
// PortAndColourDialogFlow.cpp. GUI thread only.

#include "text/RichEditApi.h"

#include <QColor>
#include <QDialog>

#include <array>
#include <functional>
#include <optional>

namespace engine {
class Session;
} // namespace engine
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
    engine::Session* Engine = nullptr;
    // The colour chooser; tests answer it through this (nothing: cancelled).
    std::function<std::optional<QColor>(const QColor& initial)> ColorChooser;
    // Runs after "Ok" stored the colours: the views take their backgrounds.
    std::function<void()> OnColoursApplied;

    // The three panels; the main window shows one of them per opening.
    QFrame* colourPanel = nullptr;
    QFrame* customBaudRatePanel = nullptr;
    QFrame* flowControlPanel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildColourPanel();
    void buildCustomBaudRatePanel();
    void buildFlowControlPanel();
    std::array<ColorSwatch*, 5> Swatches() const {
        return {receiveWindowSwatch, sendWindowSwatch, searchWindowSwatch, receiveFontSwatch,
                sendFontSwatch};
    }

    // Places the dialog below its owner and fills all three panels: the colours and the custom
    // baud rate from the settings, the flow control from the port.
    void PlaceAndFill();

    // Colours.
    void ShowStoredColours();
    void ChooseSwatchColour(ColorSwatch* swatch);
    void ShowDefaultColours();
    void StoreColours();

    // "Ok" of the custom baud rate panel: stores the edit's text as the custom baud rate and
    // closes; a text that is no 32-bit integer raises text::EConvertError (reported by the
    // button's connection) and the dialog stays open.
    void StoreCustomBaudRate();

    // Flow control.
    void RefreshFlowControl();
    void ApplyChosenKind();
    // The kind list shows the kind the controls form as the user changes them.
    void FollowKind();
    void ShowDefaultFlowCharacters();
    void SaveFlowControl();

    // --- the colour panel ---
    ColorSwatch* receiveWindowSwatch = nullptr; // "Receive Window:"
    ColorSwatch* sendWindowSwatch = nullptr;    // "Send Window:"
    ColorSwatch* searchWindowSwatch = nullptr;  // "Search Window:"
    ColorSwatch* receiveFontSwatch = nullptr;   // "Receive Message Font:"
    ColorSwatch* sendFontSwatch = nullptr;      // "Send Message Font:"
    QPushButton* colourDefaultButton = nullptr;
    QPushButton* colourOkButton = nullptr;
    QPushButton* colourCancelButton = nullptr;

    // --- the custom baud rate panel ---
    QLabel* customBaudRateLabel = nullptr;
    QLineEdit* customBaudRateEdit = nullptr; // the custom baud rate in decimal
    QPushButton* customBaudRateOkButton = nullptr;

    // --- the flow-control panel ---
    QComboBox* flowControlKindList =
        nullptr; // "FlowControl Mode": Hardware, Software, None, Custom
    QCheckBox* dsrSensitivityCheck = nullptr;
    QCheckBox* outDsrFlowCheck = nullptr;
    QCheckBox* outCtsFlowCheck = nullptr;
    QCheckBox* xonXoffInCheck = nullptr;
    QCheckBox* xonXoffOutCheck = nullptr;
    QCheckBox* txContinueOnXoffCheck = nullptr; // transmit continues after XOFF
    QComboBox* dtrControlList = nullptr;        // "ControlDTR"
    QComboBox* rtsControlList = nullptr;        // "ControlRTS"
    QLineEdit* xonCharEdit = nullptr;           // "XonChar"
    QLineEdit* xoffCharEdit = nullptr;          // "XoffChar"
    QPushButton* flowDefaultButton = nullptr;   // "Default": the two characters only
    QPushButton* flowSaveButton = nullptr;
    QPushButton* flowRefreshButton = nullptr;

    QColor lastChosen_ = Qt::black; // the chooser opens on the colour chosen last
    bool applyingKind_ = false;
};
