#include "settings/BColorSetForm.h"

#include "platform/MessageBox.h"
#include "record/SettingsRecord.h"
#include "serial/TextCodec.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <optional>
#include <string>

namespace {

// A number typed into a dialog: a signed 32-bit decimal, taken as typed (a blank around it makes
// it no number).
std::optional<int32_t> ParseInt32(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace

TBColorSetForm::TBColorSetForm(QWidget* parent)
    : TShellDialog("BColorSetForm", "Color Settings", QSize(300, 120), parent) {
    Panel6 = new QFrame(this);
    Panel6->setObjectName("Panel6");
    Panel8 = new QFrame(this);
    Panel8->setObjectName("Panel8");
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

    connect(Button4, &QPushButton::clicked, this, &TBColorSetForm::Button4Click);
}

void TBColorSetForm::showEvent(QShowEvent* event) {
    TShellDialog::showEvent(event);
    FormShow();
}

void TBColorSetForm::FormShow() {
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(50, 100));
    Edit1->setText(QString::number(Settings.CustomBaudRate));
}

// The rate is only stored: the port gets it at its next opening with "Custom" chosen.
void TBColorSetForm::Button4Click() {
    const std::string text = Edit1->text().toStdString();
    const std::optional<int32_t> rate = ParseInt32(text);
    if (!rate) {
        platform::ShowMessage(serial::EConvertError(text).what());
        return;
    }
    Settings.CustomBaudRate = *rate;
    close();
}
