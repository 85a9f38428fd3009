// The flow-control panel of PortAndColourDialog: shows the ten flow-control properties of the port
// component and hands them back with "Save", which the component applies to an open device at
// once; the port is then re-synced.

#include "engine/Session.h"
#include "settings/PortAndColourDialog.h"
#include "text/TextCodec.h"
#include "views/Handlers.h"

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

using port::DtrMode;
using port::FlowControlType;
using port::RtsMode;

// The position of a name is the numeric value of its FlowControlType, since the list index is cast
// to and from that enum. Reordering the names alone would show and apply the wrong kind.
const QStringList KindNames = {"Hardware", "Software", "None", "Custom"};
// Positions are DtrMode values: the port's mode is shown by index, and the text is turned back
// into a mode by its position.
const QStringList DtrNames = {"dtrDisable", "dtrEnable", "dtrHandshake"};
// Positions are RtsMode values in the same way: "rtsHandshake" at position 2 is saved as
// RtsMode(2). ApplyChosenKind also sets two of these names by their text, so a changed spelling
// has to be changed there too.
const QStringList RtsNames = {"rtsDisable", "rtsEnable", "rtsHandshake", "rtsToggle"};

// termios has nothing for these: the port component keeps them, the device never sees them.
const QString NotApplied = "Kept and shown, but not applied by this system.";

// The position of text in names, letter case aside; 0 for a text not in the list.
int IndexOf(const QStringList& names, const QString& text) {
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    // The DTR and RTS lists accept typed text, so this case can occur: a text that matches no name
    // counts as dtrDisable or rtsDisable. Spaces count as part of the text.
    return 0;
}

QCheckBox* FlowBox(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // Some captions end in padding spaces, which trimmed() keeps out of the accessible name:
    // "OutDSRFlow   " is announced as "OutDSRFlow".
    box->setAccessibleName(caption.trimmed());
    return box;
}

QComboBox* NameList(const char* name, const QStringList& items, bool editable, QWidget* parent) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->addItems(items);
    list->setEditable(editable);
    // Without this, pressing Enter in an editable list would add the typed text as a new item, one
    // that stands for no mode.
    if (editable)
        list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

// The buddy is dereferenced here, so the control has to be created before its caption.
QLabel* Caption(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

uint8_t CharacterCode(const QLineEdit* edit) {
    // Only the low eight bits are kept: 17 stays 17, while 273 also gives 17 and -1 gives 255.
    return uint8_t(text::DecimalToInt32(edit->text().toStdString()) & 0xFF);
}

} // namespace

void PortAndColourDialog::buildFlowControlPanel() {
    flowControlPanel = new QFrame(this);
    flowControlPanel->setObjectName("flowControlPanel");
    QFrame* panel = flowControlPanel;
    auto* grid = new QGridLayout(panel);

    // Not editable, unlike the DTR and RTS lists, because ApplyChosenKind works from the index and
    // has no use for free text.
    flowControlKindList = NameList("flowControlKindList", KindNames, false, panel);
    grid->addWidget(Caption("flowControlKindLabel", "FlowControl Mode", flowControlKindList, panel),
                    0, 0);
    grid->addWidget(flowControlKindList, 0, 1);

    dsrSensitivityCheck = FlowBox("dsrSensitivityCheck", "DSRSensitivity", panel);
    outDsrFlowCheck = FlowBox("outDsrFlowCheck", "OutDSRFlow   ", panel);
    outCtsFlowCheck = FlowBox("outCtsFlowCheck", "OutCTSFlow   ", panel);
    xonXoffInCheck = FlowBox("xonXoffInCheck", "XonXoffIn            ", panel);
    xonXoffOutCheck = FlowBox("xonXoffOutCheck", "XonXoffOut          ", panel);
    txContinueOnXoffCheck = FlowBox("txContinueOnXoffCheck", "TxContinueOnXoff", panel);
    QCheckBox* boxes[6] = {dsrSensitivityCheck, outDsrFlowCheck, outCtsFlowCheck,
                           xonXoffInCheck,      xonXoffOutCheck, txContinueOnXoffCheck};
    // Two boxes per row, starting below the kind list: i = 3, xonXoffInCheck, lands in row 1 + 3 /
    // 2 = 2, column 1. Six boxes fill rows 1 to 3, so the DTR list follows in row 4.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(boxes[i], 1 + i / 2, i % 2);

    dtrControlList = NameList("dtrControlList", DtrNames, true, panel);
    rtsControlList = NameList("rtsControlList", RtsNames, true, panel);
    grid->addWidget(Caption("dtrControlLabel", "ControlDTR", dtrControlList, panel), 4, 0);
    grid->addWidget(dtrControlList, 4, 1);
    grid->addWidget(Caption("rtsControlLabel", "ControlRTS", rtsControlList, panel), 5, 0);
    grid->addWidget(rtsControlList, 5, 1);

    xonCharEdit = new QLineEdit("#17", panel);
    xonCharEdit->setObjectName("xonCharEdit");
    xoffCharEdit = new QLineEdit("#19", panel);
    xoffCharEdit->setObjectName("xoffCharEdit");
    grid->addWidget(Caption("xonCharLabel", "XonChar", xonCharEdit, panel), 6, 0);
    grid->addWidget(xonCharEdit, 6, 1);
    grid->addWidget(Caption("xoffCharLabel", "XoffChar", xoffCharEdit, panel), 7, 0);
    grid->addWidget(xoffCharEdit, 7, 1);

    // What this system cannot do is said beside the controls and on each of them.
    auto* note = new QLabel("Not applied by this system (kept and shown only): DSRSensitivity, "
                            "OutDSRFlow, TxContinueOnXoff, dtrHandshake, rtsToggle.",
                            panel);
    note->setObjectName("notAppliedNote");
    note->setWordWrap(true);
    grid->addWidget(note, 8, 0, 1, 2);
    for (QCheckBox* box : {dsrSensitivityCheck, outDsrFlowCheck, txContinueOnXoffCheck})
        box->setToolTip(NotApplied);
    // The enum value serves as the item index here, which again relies on the names standing in
    // enum order.
    dtrControlList->setItemData(int(DtrMode::Handshake), NotApplied, Qt::ToolTipRole);
    rtsControlList->setItemData(int(RtsMode::Toggle), NotApplied, Qt::ToolTipRole);

    flowDefaultButton = new QPushButton("Default", panel);
    flowDefaultButton->setObjectName("flowDefaultButton");
    flowSaveButton = new QPushButton("Save", panel);
    flowSaveButton->setObjectName("flowSaveButton");
    flowRefreshButton = new QPushButton("Refresh", panel);
    flowRefreshButton->setObjectName("flowRefreshButton");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {flowDefaultButton, flowSaveButton, flowRefreshButton})
        buttons->addWidget(button);
    grid->addLayout(buttons, 9, 0, 1, 2);

    // The connections come last on purpose. Adding the first items to a list already changes its
    // current index, and a handler connected earlier would run while later controls are still null
    // pointers.
    views::ConnectHandler(flowControlKindList, &QComboBox::currentIndexChanged, this,
                          &PortAndColourDialog::ApplyChosenKind);
    views::ConnectHandler(flowDefaultButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::ShowDefaultFlowCharacters);
    views::ConnectHandler(flowSaveButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::SaveFlowControl);
    views::ConnectHandler(flowRefreshButton, &QPushButton::clicked, this,
                          &PortAndColourDialog::RefreshFlowControl);
    // Of the six boxes only these three help to decide the kind; the other three can change
    // without moving the kind list.
    for (QCheckBox* box : {outCtsFlowCheck, xonXoffInCheck, xonXoffOutCheck})
        views::ConnectHandler(box, &QCheckBox::toggled, this, &PortAndColourDialog::FollowKind);
    // The text signal is used because the list is editable: a typed mode name has to update the
    // kind just as a picked one does.
    views::ConnectHandler(rtsControlList, &QComboBox::currentTextChanged, this,
                          &PortAndColourDialog::FollowKind);
}

void PortAndColourDialog::RefreshFlowControl() {
    // Without an engine there is no port to read, and the controls keep what they show.
    if (!Engine)
        return;
    const port::SerialPort& port = Engine->Port();
    // Moving the kind list would otherwise run ApplyChosenKind, which would set boxes by the kind
    // while they are about to be loaded from the port. Signals come back when the function
    // returns.
    const QSignalBlocker kindQuiet(flowControlKindList);
    flowControlKindList->setCurrentIndex(int(port.FlowControlKind()));
    applyingKind_ = true; // the boxes come from the port; the kind is the port's already
    dsrSensitivityCheck->setChecked(port.DsrSensitivity());
    outDsrFlowCheck->setChecked(port.OutDsrFlow());
    outCtsFlowCheck->setChecked(port.OutCtsFlow());
    xonXoffInCheck->setChecked(port.XonXoffIn());
    xonXoffOutCheck->setChecked(port.XonXoffOut());
    txContinueOnXoffCheck->setChecked(port.TxContinueOnXoff());
    dtrControlList->setCurrentIndex(int(port.DtrControl()));
    rtsControlList->setCurrentIndex(int(port.RtsControl()));
    applyingKind_ = false;
    // Shown as decimal codes, the form in which CharacterCode reads them at "Save".
    xonCharEdit->setText(QString::number(port.XonChar()));
    xoffCharEdit->setText(QString::number(port.XoffChar()));
}

// Only the dialog's controls change; the port is touched at "Save". DTR control, the DSR boxes,
// the transmit-continues box and the characters stay as they are.
void PortAndColourDialog::ApplyChosenKind() {
    // The index is -1 when nothing is selected. Custom stands for no fixed combination, so
    // choosing it leaves the controls as they are for the user to set.
    const int kind = flowControlKindList->currentIndex();
    if (kind < 0 || kind == int(FlowControlType::Custom))
        return;
    const bool hardware = kind == int(FlowControlType::Hardware);
    const bool software = kind == int(FlowControlType::Software);
    // Each change below emits a signal that leads to FollowKind. Without the flag, the first one
    // would work out a kind from a half-changed set of controls and could move the list away from
    // the user's choice.
    applyingKind_ = true;
    // Hardware gives CTS on, XON/XOFF off and rtsHandshake; Software gives CTS off, XON/XOFF on
    // both ways and rtsDisable. For None both flags are false, so everything goes off with
    // rtsDisable.
    outCtsFlowCheck->setChecked(hardware);
    xonXoffInCheck->setChecked(software);
    xonXoffOutCheck->setChecked(software);
    rtsControlList->setCurrentText(hardware ? "rtsHandshake" : "rtsDisable");
    applyingKind_ = false;
}

void PortAndColourDialog::FollowKind() {
    // Set while RefreshFlowControl or ApplyChosenKind fills the controls; only changes made by the
    // user go further.
    if (applyingKind_)
        return;
    // The kind is worked out from what the dialog shows and not from the port, so it follows edits
    // that are not saved yet.
    const FlowControlType kind = port::FlowControlKindOf(
        RtsMode(IndexOf(RtsNames, rtsControlList->currentText())), outCtsFlowCheck->isChecked(),
        xonXoffInCheck->isChecked(), xonXoffOutCheck->isChecked());
    // The guard for the opposite direction: without it, moving the list would run ApplyChosenKind,
    // which could overwrite the very control the user has just changed.
    const QSignalBlocker quiet(flowControlKindList);
    flowControlKindList->setCurrentIndex(int(kind));
}

void PortAndColourDialog::ShowDefaultFlowCharacters() {
    // Only the two edits change; the port gets the characters at "Save".
    xonCharEdit->setText("17");
    xoffCharEdit->setText("19");
}

// In this order; each write that changes a value reaches an open device at once. A device that
// refuses ends the step there, and a character code that is no number ends it before either
// character is written (the default error report says why); what was written before keeps its
// new value.
void PortAndColourDialog::SaveFlowControl() {
    if (!Engine)
        return;
    port::SerialPort& port = Engine->Port();
    // The kind itself is not written: it follows from the RTS mode, the CTS box and the two
    // XON/XOFF boxes.
    port.SetDsrSensitivity(dsrSensitivityCheck->isChecked());
    port.SetOutDsrFlow(outDsrFlowCheck->isChecked());
    port.SetOutCtsFlow(outCtsFlowCheck->isChecked());
    port.SetXonXoffIn(xonXoffInCheck->isChecked());
    port.SetXonXoffOut(xonXoffOutCheck->isChecked());
    port.SetTxContinueOnXoff(txContinueOnXoffCheck->isChecked());
    // The text is looked up, not the index, because a mode name may have been typed. Letter case
    // does not matter: "DTRENABLE" gives position 1.
    port.SetDtrControl(DtrMode(IndexOf(DtrNames, dtrControlList->currentText())));
    port.SetRtsControl(RtsMode(IndexOf(RtsNames, rtsControlList->currentText())));
    const uint8_t xon = CharacterCode(xonCharEdit);
    const uint8_t xoff = CharacterCode(xoffCharEdit);
    port.SetXonChar(xon);
    port.SetXoffChar(xoff);
    // Comes after the last write, so it sees the complete new set; a step that ended early does
    // not get here.
    Engine->Resync();
}
