/*
 * Builds the colour and baud rate panels, loads them at each showing and writes them back on their
 * "Ok". Between those two moments edits live in the controls alone, so the chooser and "Default"
 * change swatches but no settings, and closing in another way drops the edits. The five colours
 * are handled by index throughout: the field table, the default table and Swatches() must keep one
 * common order.
 */
#include "settings/PortAndColourDialog.h"

#include "record/SettingsRecord.h"
#include "settings/ColorSwatch.h"
#include "settings/Placement.h"
#include "text/TextCodec.h"
#include "views/ColorDialog.h"
#include "views/Handlers.h"
#include "views/RichEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The swatches' fields, in the order of Swatches().
constexpr uint32_t SettingsRecord::*ColourFields[5] = {
    &SettingsRecord::ReceiveWindowColor, &SettingsRecord::SendWindowColor,
    &SettingsRecord::SearchWindowColor, &SettingsRecord::ReceiveFontColor,
    &SettingsRecord::SendFontColor};
// Position i belongs to the field at position i of ColourFields: 0xC80000 at index 3 is the
// default of ReceiveFontColor. A colour added or moved in one table has to be added or moved in
// the other, in Swatches() and in the arrays of buildColourPanel.
constexpr text::ColorRef DefaultColours[5] = {0xE6E6E6, 0xF0F0F0, 0xE6E6E6, 0xC80000, 0x0000C8};

} // namespace

PortAndColourDialog::PortAndColourDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("portAndColourDialog");
    setWindowTitle("Color Settings");
    // The panels have to be built before the layout below takes them, since their pointers are
    // null until then. A hidden panel takes no room in the layout, which is what lets the dialog
    // shrink to the one shown.
    buildColourPanel();
    buildCustomBaudRatePanel();
    buildFlowControlPanel();
    auto* column = new QVBoxLayout(this);
    column->addWidget(colourPanel);
    column->addWidget(customBaudRatePanel);
    column->addWidget(flowControlPanel);
    // A dialog border: the size follows the one panel shown.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void PortAndColourDialog::buildColourPanel() {
    colourPanel = new QFrame(this);
    colourPanel->setObjectName("colourPanel");
    auto* grid = new QGridLayout(colourPanel);
    const char* labels[5] = {"Receive Window:", "Send Window:", "Search Window:",
                             "Receive Message Font:", "Send Message Font:"};
    const char* names[5] = {"receiveWindowSwatch", "sendWindowSwatch", "searchWindowSwatch",
                            "receiveFontSwatch", "sendFontSwatch"};
    // Addresses of the member pointers, so that the loop can set the members themselves. Until it
    // has run, Swatches() returns null pointers.
    ColorSwatch** swatches[5] = {&receiveWindowSwatch, &sendWindowSwatch, &searchWindowSwatch,
                                 &receiveFontSwatch, &sendFontSwatch};
    for (int i = 0; i < 5; ++i) {
        const QString label = labels[i];
        auto* caption = new QLabel(label, colourPanel);
        // chopped(1) drops the colon for the accessible name: "Send Window:" becomes "Send
        // Window".
        auto* swatch = new ColorSwatch(names[i], label.chopped(1), colourPanel);
        caption->setBuddy(swatch);
        grid->addWidget(caption, i, 0);
        grid->addWidget(swatch, i, 1);
        *swatches[i] = swatch;
        // The swatch pointer is captured by value, so each click handler keeps the swatch of its
        // own turn of the loop.
        views::ConnectHandler(swatch, &QAbstractButton::clicked, this,
                              [this, swatch] { ChooseSwatchColour(swatch); });
    }
    colourDefaultButton = new QPushButton("Default", colourPanel);
    colourDefaultButton->setObjectName("colourDefaultButton");
    colourOkButton = new QPushButton("Ok", colourPanel);
    colourOkButton->setObjectName("colourOkButton");
    colourCancelButton = new QPushButton("Cancel", colourPanel);
    colourCancelButton->setObjectName("colourCancelButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {colourDefaultButton, colourOkButton, colourCancelButton})
        buttons->addWidget(button);
    // The swatches fill rows 0 to 4, so the buttons take row 5 across both columns.
    grid->addLayout(buttons, 5, 0, 1, 2);
    views::ConnectHandler(colourDefaultButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::ShowDefaultColours);
    views::ConnectHandler(colourOkButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::StoreColours);
    views::ConnectHandler(colourCancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void PortAndColourDialog::buildCustomBaudRatePanel() {
    customBaudRatePanel = new QFrame(this);
    customBaudRatePanel->setObjectName("customBaudRatePanel");

    customBaudRateLabel = new QLabel("CustomBaudRate", customBaudRatePanel);
    customBaudRateLabel->setObjectName("customBaudRateLabel");
    customBaudRateEdit = new QLineEdit(customBaudRatePanel);
    customBaudRateEdit->setObjectName("customBaudRateEdit");
    customBaudRateEdit->setAccessibleName("CustomBaudRate");
    customBaudRateLabel->setBuddy(customBaudRateEdit);
    customBaudRateOkButton = new QPushButton("Ok", customBaudRatePanel);
    customBaudRateOkButton->setObjectName("customBaudRateOkButton");

    auto* row = new QHBoxLayout(customBaudRatePanel);
    row->addWidget(customBaudRateLabel);
    row->addWidget(customBaudRateEdit, 1);
    row->addWidget(customBaudRateOkButton);

    views::ConnectHandler(customBaudRateOkButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::StoreCustomBaudRate);
}

// Filling here and not in the constructor means that a new opening starts from the stored values,
// whatever was typed or picked before an earlier cancel.
void PortAndColourDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { PlaceAndFill(); }, this);
}

void PortAndColourDialog::PlaceAndFill() {
    PlaceBelowOwner(this);
    ShowStoredColours();
    customBaudRateEdit->setText(QString::number(Settings.CustomBaudRate));
    // Returns at once while no engine is set; the colours and the baud rate are filled all the
    // same.
    RefreshFlowControl();
}

// The rate is only stored: the port gets it at its next opening with "Custom" chosen. A text
// that is no number raises the conversion error before anything changes.
void PortAndColourDialog::StoreCustomBaudRate() {
    Settings.CustomBaudRate = text::DecimalToInt32(customBaudRateEdit->text().toStdString());
    close();
}

// --- colours ---

void PortAndColourDialog::ShowStoredColours() {
    // ColourFields[i] is a pointer to member, so the expression reads a different field of the one
    // record each time: i = 1 shows SendWindowColor in sendWindowSwatch.
    for (int i = 0; i < 5; ++i)
        Swatches()[std::size_t(i)]->SetColor(Settings.*ColourFields[i]);
}

void PortAndColourDialog::ChooseSwatchColour(ColorSwatch* swatch) {
    const std::optional<QColor> chosen =
        ColorChooser ? ColorChooser(lastChosen_) : views::RunColorDialog(lastChosen_, this);
    // A cancelled chooser leaves both the swatch and the remembered colour as they were.
    if (!chosen)
        return;
    // One memory serves all five swatches: after a pick for the receive window, the chooser for
    // the send font opens on that same colour and not on the send font's own.
    lastChosen_ = *chosen;
    // The swatches hold colours in the form the settings use, so the QColor is converted here and
    // StoreColours can copy it unchanged.
    swatch->SetColor(views::RichEdit::ToColorRef(*chosen));
}

void PortAndColourDialog::ShowDefaultColours() {
    // Only the swatches change, so "Cancel" after "Default" still keeps the stored colours.
    for (int i = 0; i < 5; ++i)
        Swatches()[std::size_t(i)]->SetColor(DefaultColours[i]);
}

// New lines take the text colours from now on; lines shown already keep theirs.
void PortAndColourDialog::StoreColours() {
    // All five fields are written before the hook runs, so whoever reads the settings from the
    // hook sees the complete new set.
    for (int i = 0; i < 5; ++i)
        Settings.*ColourFields[i] = Swatches()[std::size_t(i)]->Color();
    if (OnColoursApplied)
        OnColoursApplied();
    close();
}
