#include "settings/PortAndColourDialog.h"

#include "views/ColorDialog.h"
#include "views/Handlers.h"
#include "views/RichEdit.h"
#include "record/SettingsRecord.h"
#include "text/TextCodec.h"
#include "settings/ColorSwatch.h"
#include "settings/Placement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The swatches' fields, in the order Panel1 to Panel5.
constexpr uint32_t SettingsRecord::*ColourFields[5] = {
    &SettingsRecord::ReceiveWindowColor, &SettingsRecord::SendWindowColor,
    &SettingsRecord::SearchWindowColor, &SettingsRecord::ReceiveFontColor,
    &SettingsRecord::SendFontColor};
constexpr platform::ColorRef DefaultColours[5] = {0xE6E6E6, 0xF0F0F0, 0xE6E6E6, 0xC80000, 0x0000C8};

} // namespace

PortAndColourDialog::PortAndColourDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("portAndColourDialog");
    setWindowTitle("Color Settings");
    buildPanel6();
    buildPanel7();
    buildPanel8();
    auto* column = new QVBoxLayout(this);
    column->addWidget(Panel6);
    column->addWidget(Panel7);
    column->addWidget(Panel8);
    // A dialog border: the size follows the one panel shown.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void PortAndColourDialog::buildPanel6() {
    Panel6 = new QFrame(this);
    Panel6->setObjectName("Panel6");
    auto* grid = new QGridLayout(Panel6);
    const char* labels[5] = {"Receive Window:", "Send Window:", "Search Window:",
                             "Receive Message Font:", "Send Message Font:"};
    ColorSwatch** swatches[5] = {&Panel1, &Panel2, &Panel3, &Panel4, &Panel5};
    void (PortAndColourDialog::*clicks[5])() = {
        &PortAndColourDialog::Panel1Click, &PortAndColourDialog::Panel2Click,
        &PortAndColourDialog::Panel3Click, &PortAndColourDialog::Panel4Click,
        &PortAndColourDialog::Panel5Click};
    for (int i = 0; i < 5; ++i) {
        const QString label = labels[i];
        auto* caption = new QLabel(label, Panel6);
        auto* swatch = new ColorSwatch(QString("Panel%1").arg(i + 1), label.chopped(1), Panel6);
        caption->setBuddy(swatch);
        grid->addWidget(caption, i, 0);
        grid->addWidget(swatch, i, 1);
        *swatches[i] = swatch;
        platform::ConnectHandler(swatch, &QAbstractButton::clicked, this, clicks[i]);
    }
    Button1 = new QPushButton("Default", Panel6);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Ok", Panel6);
    Button2->setObjectName("Button2");
    Button3 = new QPushButton("Cancel", Panel6);
    Button3->setObjectName("Button3");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button1, Button2, Button3})
        buttons->addWidget(button);
    grid->addLayout(buttons, 5, 0, 1, 2);
    platform::ConnectHandler(Button1, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button1Click);
    platform::ConnectHandler(Button2, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button2Click);
    platform::ConnectHandler(Button3, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button3Click);
}

void PortAndColourDialog::buildPanel7() {
    Panel7 = new QFrame(this);
    Panel7->setObjectName("Panel7");

    Label6 = new QLabel("CustomBaudRate", Panel7);
    Label6->setObjectName("Label6");
    Edit1 = new QLineEdit(Panel7);
    Edit1->setObjectName("Edit1");
    Edit1->setAccessibleName("CustomBaudRate");
    Label6->setBuddy(Edit1);
    Button4 = new QPushButton("Ok", Panel7);
    Button4->setObjectName("Button4");

    auto* row = new QHBoxLayout(Panel7);
    row->addWidget(Label6);
    row->addWidget(Edit1, 1);
    row->addWidget(Button4);

    platform::ConnectHandler(Button4, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button4Click);
}

void PortAndColourDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void PortAndColourDialog::FormShow() {
    PlaceBelowOwner(this);
    ShowStoredColours();
    Edit1->setText(QString::number(Settings.CustomBaudRate));
    RefreshFlowControl();
}

// The rate is only stored: the port gets it at its next opening with "Custom" chosen. A text
// that is no number raises the conversion error before anything changes.
void PortAndColourDialog::Button4Click() {
    Settings.CustomBaudRate = serial::DecimalToInt32(Edit1->text().toStdString());
    close();
}

// --- colours ---

void PortAndColourDialog::ShowStoredColours() {
    for (int i = 0; i < 5; ++i)
        Swatches()[std::size_t(i)]->SetColor(Settings.*ColourFields[i]);
}

void PortAndColourDialog::ChooseSwatchColour(ColorSwatch* swatch) {
    const std::optional<QColor> chosen =
        ColorChooser ? ColorChooser(lastChosen_) : platform::RunColorDialog(lastChosen_, this);
    if (!chosen)
        return;
    lastChosen_ = *chosen;
    swatch->SetColor(platform::RichEdit::ToColorRef(*chosen));
}

void PortAndColourDialog::ShowDefaultColours() {
    for (int i = 0; i < 5; ++i)
        Swatches()[std::size_t(i)]->SetColor(DefaultColours[i]);
}

// New lines take the text colours from now on; lines shown already keep theirs.
void PortAndColourDialog::StoreColours() {
    for (int i = 0; i < 5; ++i)
        Settings.*ColourFields[i] = Swatches()[std::size_t(i)]->Color();
    if (OnColoursApplied)
        OnColoursApplied();
    close();
}
