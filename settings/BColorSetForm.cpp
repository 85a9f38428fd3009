/*
 * Builds the dialog's three frames, of which Panel7 alone gets controls here, and moves the custom
 * baud rate between the settings record and Edit1. Each showing reloads the edit from the record,
 * so a text left there without Ok is replaced; Ok parses the text, stores the number and closes.
 */
#include "settings/BColorSetForm.h"

#include "platform/qt/Handlers.h"
#include "record/SettingsRecord.h"
#include "serial/TextCodec.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBColorSetForm::TBColorSetForm(QWidget* parent)
    : TShellDialog("BColorSetForm", "Color Settings", QSize(300, 120), parent) {
    Panel6 = new QFrame(this);
    Panel6->setObjectName("Panel6");
    Panel8 = new QFrame(this);
    Panel8->setObjectName("Panel8");
    // Creates Panel7, so it has to run before the frames are added to Body below.
    buildPanel7();
    Body->addWidget(Panel6);
    Body->addWidget(Panel7);
    Body->addWidget(Panel8);
}

void TBColorSetForm::buildPanel7() {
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

    platform::ConnectHandler(Button4, &QPushButton::clicked, this, &TBColorSetForm::Button4Click);
}

void TBColorSetForm::showEvent(QShowEvent* event) {
    TShellDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void TBColorSetForm::FormShow() {
    // The offset counts from the owner's outer frame, title bar included: an owner at (200, 150)
    // puts the dialog at (250, 250). Without an owner the position is left alone.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(50, 100));
    Edit1->setText(QString::number(Settings.CustomBaudRate));
}

// The rate is only stored: the port gets it at its next opening with "Custom" chosen. A text
// that is no number raises the conversion error before anything changes.
void TBColorSetForm::Button4Click() {
    Settings.CustomBaudRate = serial::DecimalToInt32(Edit1->text().toStdString());
    close();
}
