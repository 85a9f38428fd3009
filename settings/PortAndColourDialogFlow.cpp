// The flow-control panel of PortAndColourDialog: shows the ten flow-control properties of the port
// component and hands them back with "Save", which the component applies to an open device at
// once; the port is then re-synced.

#include "views/Handlers.h"
#include "engine/Session.h"
#include "text/TextCodec.h"
#include "settings/PortAndColourDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

using platform::DtrMode;
using platform::FlowControlType;
using platform::RtsMode;

const QStringList KindNames = {"Hardware", "Software", "None", "Custom"};
const QStringList DtrNames = {"dtrDisable", "dtrEnable", "dtrHandshake"};
const QStringList RtsNames = {"rtsDisable", "rtsEnable", "rtsHandshake", "rtsToggle"};

// termios has nothing for these: the port component keeps them, the device never sees them.
const QString NotApplied = "Kept and shown, but not applied by this system.";

// The position of text in names, letter case aside; 0 for a text not in the list.
int IndexOf(const QStringList& names, const QString& text) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QCheckBox* FlowBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(caption.trimmed());
    return box;
}

QComboBox* NameList(const char* name, const QStringList& items, bool editable, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setEditable(editable);
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

QLabel* Caption(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(name);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

uint8_t CharacterCode(const QLineEdit* edit) {
    return uint8_t(serial::DecimalToInt32(edit->text().toStdString()) & 0xFF);
}

} // namespace

void PortAndColourDialog::buildPanel8() {
    Panel8 = new QFrame(this);
    Panel8->setObjectName("Panel8");
    auto* grid = new QGridLayout(Panel8);

    ComComboBox1 = NameList("ComComboBox1", KindNames, false, Panel8);
    grid->addWidget(Caption("Label7", "FlowControl Mode", ComComboBox1, Panel8), 0, 0);
    grid->addWidget(ComComboBox1, 0, 1);

    CheckBox1 = FlowBox("CheckBox1", "DSRSensitivity", Panel8);
    CheckBox2 = FlowBox("CheckBox2", "OutDSRFlow   ", Panel8);
    CheckBox3 = FlowBox("CheckBox3", "OutCTSFlow   ", Panel8);
    CheckBox4 = FlowBox("CheckBox4", "XonXoffIn            ", Panel8);
    CheckBox5 = FlowBox("CheckBox5", "XonXoffOut          ", Panel8);
    CheckBox6 = FlowBox("CheckBox6", "TxContinueOnXoff", Panel8);
    QCheckBox* boxes[6] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
    for (int i = 0; i < 6; ++i)
        grid->addWidget(boxes[i], 1 + i / 2, i % 2);

    ComboBox1 = NameList("ComboBox1", DtrNames, true, Panel8);
    ComboBox2 = NameList("ComboBox2", RtsNames, true, Panel8);
    grid->addWidget(Caption("Label8", "ControlDTR", ComboBox1, Panel8), 4, 0);
    grid->addWidget(ComboBox1, 4, 1);
    grid->addWidget(Caption("Label9", "ControlRTS", ComboBox2, Panel8), 5, 0);
    grid->addWidget(ComboBox2, 5, 1);

    LabeledEdit1 = new QLineEdit("#17", Panel8);
    LabeledEdit1->setObjectName("LabeledEdit1");
    LabeledEdit2 = new QLineEdit("#19", Panel8);
    LabeledEdit2->setObjectName("LabeledEdit2");
    grid->addWidget(Caption(nullptr, "XonChar", LabeledEdit1, Panel8), 6, 0);
    grid->addWidget(LabeledEdit1, 6, 1);
    grid->addWidget(Caption(nullptr, "XoffChar", LabeledEdit2, Panel8), 7, 0);
    grid->addWidget(LabeledEdit2, 7, 1);

    // What this system cannot do is said beside the controls and on each of them.
    auto* note = new QLabel("Not applied by this system (kept and shown only): DSRSensitivity, "
                            "OutDSRFlow, TxContinueOnXoff, dtrHandshake, rtsToggle.",
                            Panel8);
    note->setObjectName("NotAppliedNote");
    note->setWordWrap(true);
    grid->addWidget(note, 8, 0, 1, 2);
    for (QWidget* control : {static_cast<QWidget*>(CheckBox1), static_cast<QWidget*>(CheckBox2),
                             static_cast<QWidget*>(CheckBox6)})
        control->setToolTip(NotApplied);
    ComboBox1->setItemData(int(DtrMode::Handshake), NotApplied, Qt::ToolTipRole);
    ComboBox2->setItemData(int(RtsMode::Toggle), NotApplied, Qt::ToolTipRole);

    Button5 = new QPushButton("Default", Panel8);
    Button5->setObjectName("Button5");
    Button6 = new QPushButton("Save", Panel8);
    Button6->setObjectName("Button6");
    Button7 = new QPushButton("Refresh", Panel8);
    Button7->setObjectName("Button7");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {Button5, Button6, Button7})
        buttons->addWidget(button);
    grid->addLayout(buttons, 9, 0, 1, 2);

    platform::ConnectHandler(ComComboBox1, &QComboBox::currentIndexChanged, this,
                             &PortAndColourDialog::ComComboBox1Change);
    platform::ConnectHandler(Button5, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button5Click);
    platform::ConnectHandler(Button6, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button6Click);
    platform::ConnectHandler(Button7, &QPushButton::clicked, this,
                             &PortAndColourDialog::Button7Click);
    for (QCheckBox* box : {CheckBox3, CheckBox4, CheckBox5})
        platform::ConnectHandler(box, &QCheckBox::toggled, this, &PortAndColourDialog::FollowKind);
    platform::ConnectHandler(ComboBox2, &QComboBox::currentTextChanged, this,
                             &PortAndColourDialog::FollowKind);
}

void PortAndColourDialog::RefreshFlowControl() {
    if (!Engine)
        return;
    const platform::SerialPort& port = Engine->Link().Port;
    const QSignalBlocker kindQuiet(ComComboBox1);
    ComComboBox1->setCurrentIndex(int(port.FlowControlKind()));
    applyingKind_ = true; // the boxes come from the port; the kind is the port's already
    CheckBox1->setChecked(port.DsrSensitivity());
    CheckBox2->setChecked(port.OutDsrFlow());
    CheckBox3->setChecked(port.OutCtsFlow());
    CheckBox4->setChecked(port.XonXoffIn());
    CheckBox5->setChecked(port.XonXoffOut());
    CheckBox6->setChecked(port.TxContinueOnXoff());
    ComboBox1->setCurrentIndex(int(port.DtrControl()));
    ComboBox2->setCurrentIndex(int(port.RtsControl()));
    applyingKind_ = false;
    LabeledEdit1->setText(QString::number(port.XonChar()));
    LabeledEdit2->setText(QString::number(port.XoffChar()));
}

// Only the dialog's controls change; the port is touched at "Save". DTR control, the DSR boxes,
// the transmit-continues box and the characters stay as they are.
void PortAndColourDialog::ApplyChosenKind() {
    const int kind = ComComboBox1->currentIndex();
    if (kind < 0 || kind == int(FlowControlType::Custom))
        return;
    const bool hardware = kind == int(FlowControlType::Hardware);
    const bool software = kind == int(FlowControlType::Software);
    applyingKind_ = true;
    CheckBox3->setChecked(hardware);
    CheckBox4->setChecked(software);
    CheckBox5->setChecked(software);
    ComboBox2->setCurrentText(hardware ? "rtsHandshake" : "rtsDisable");
    applyingKind_ = false;
}

void PortAndColourDialog::FollowKind() {
    if (applyingKind_)
        return;
    const FlowControlType kind = platform::FlowControlKindOf(
        RtsMode(IndexOf(RtsNames, ComboBox2->currentText())), CheckBox3->isChecked(),
        CheckBox4->isChecked(), CheckBox5->isChecked());
    const QSignalBlocker quiet(ComComboBox1);
    ComComboBox1->setCurrentIndex(int(kind));
}

void PortAndColourDialog::ShowDefaultFlowCharacters() {
    LabeledEdit1->setText("17");
    LabeledEdit2->setText("19");
}

// In this order; each write that changes a value reaches an open device at once. A device that
// refuses ends the step there, and a character code that is no number ends it before either
// character is written (the default error report says why); what was written before keeps its
// new value.
void PortAndColourDialog::SaveFlowControl() {
    if (!Engine)
        return;
    platform::SerialPort& port = Engine->Link().Port;
    port.SetDsrSensitivity(CheckBox1->isChecked());
    port.SetOutDsrFlow(CheckBox2->isChecked());
    port.SetOutCtsFlow(CheckBox3->isChecked());
    port.SetXonXoffIn(CheckBox4->isChecked());
    port.SetXonXoffOut(CheckBox5->isChecked());
    port.SetTxContinueOnXoff(CheckBox6->isChecked());
    port.SetDtrControl(DtrMode(IndexOf(DtrNames, ComboBox1->currentText())));
    port.SetRtsControl(RtsMode(IndexOf(RtsNames, ComboBox2->currentText())));
    const uint8_t xon = CharacterCode(LabeledEdit1);
    const uint8_t xoff = CharacterCode(LabeledEdit2);
    port.SetXonChar(xon);
    port.SetXoffChar(xoff);
    serial::ResyncPort(Engine->Link(), Engine->Receiver());
}
