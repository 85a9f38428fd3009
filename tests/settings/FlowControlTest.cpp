// The flow-control panel on a real pseudo-terminal: what "Save" puts into the device's termios,
// the kind list and the boxes following one another, the name lists, the character codes and
// their conversion errors, and the interplay with the DTR toolbar button.

#include "engine/Session.h"
#include "port/SerialPort.h"
#include "record/SettingsRecord.h"
#include "settings/PortAndColourDialog.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <termios.h>

using port::DtrMode;
using port::RtsMode;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

class FlowControl : public ::testing::Test {
protected:
    PortWindow w;
    MainWindow& m = w.Main();
    PortAndColourDialog* dialog = m.Windows.portAndColourDialog;
    // The flow-control panel's controls, found as a user finds them.
    QComboBox* flowControlKindList = NamedChild<QComboBox>(dialog, "flowControlKindList");
    QCheckBox* dsrSensitivityCheck = NamedChild<QCheckBox>(dialog, "dsrSensitivityCheck");
    QCheckBox* outDsrFlowCheck = NamedChild<QCheckBox>(dialog, "outDsrFlowCheck");
    QCheckBox* outCtsFlowCheck = NamedChild<QCheckBox>(dialog, "outCtsFlowCheck");
    QCheckBox* xonXoffInCheck = NamedChild<QCheckBox>(dialog, "xonXoffInCheck");
    QCheckBox* xonXoffOutCheck = NamedChild<QCheckBox>(dialog, "xonXoffOutCheck");
    QCheckBox* txContinueOnXoffCheck = NamedChild<QCheckBox>(dialog, "txContinueOnXoffCheck");
    QComboBox* dtrControlList = NamedChild<QComboBox>(dialog, "dtrControlList");
    QComboBox* rtsControlList = NamedChild<QComboBox>(dialog, "rtsControlList");
    QLineEdit* xonCharEdit = NamedChild<QLineEdit>(dialog, "xonCharEdit");
    QLineEdit* xoffCharEdit = NamedChild<QLineEdit>(dialog, "xoffCharEdit");
    QPushButton* flowDefaultButton = NamedChild<QPushButton>(dialog, "flowDefaultButton");
    QPushButton* flowSaveButton = NamedChild<QPushButton>(dialog, "flowSaveButton");
    QPushButton* flowRefreshButton = NamedChild<QPushButton>(dialog, "flowRefreshButton");
    port::SerialPort& Port() { return m.Engine->Link().Port; }

    // The terminal settings the device has now, as any holder of the pty sees them.
    termios DeviceTermios() {
        termios t{};
        tcgetattr(w.pty.SlaveKeeper(), &t);
        return t;
    }
    void OpenDialog() {
        NamedChild<QAction>(&m, "flowControlAction")->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
};

} // namespace

TEST_F(FlowControl, TheMenuShowsOnlyThePanelBelowTheWindowWithThePortsValues) {
    OpenDialog();
    EXPECT_EQ(dialog->windowTitle(), "FlowControl");
    EXPECT_TRUE(dialog->flowControlPanel->isVisible());
    EXPECT_FALSE(dialog->colourPanel->isVisible());
    EXPECT_FALSE(dialog->customBaudRatePanel->isVisible());
    EXPECT_EQ(dialog->pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    // As the connection creates the port and the toolbar's DTR and RTS switches leave it.
    EXPECT_EQ(flowControlKindList->currentText(), Settings.RTSEnabled ? "Custom" : "None");
    for (QCheckBox* box : {dsrSensitivityCheck, outDsrFlowCheck, outCtsFlowCheck, xonXoffInCheck,
                           xonXoffOutCheck, txContinueOnXoffCheck})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(dtrControlList->currentText(), Settings.DTREnabled ? "dtrEnable" : "dtrDisable");
    EXPECT_EQ(xonCharEdit->text(), "17");
    EXPECT_EQ(xoffCharEdit->text(), "19");
    // The captions as the system writes them, blanks included.
    EXPECT_EQ(outDsrFlowCheck->text(), "OutDSRFlow   ");
    EXPECT_EQ(xonXoffInCheck->text(), "XonXoffIn            ");
    EXPECT_EQ(xonXoffOutCheck->text(), "XonXoffOut          ");
    // What this system does not apply is said beside the controls and on them.
    auto* note = dialog->findChild<QLabel*>("notAppliedNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("DSRSensitivity"));
    EXPECT_FALSE(dsrSensitivityCheck->toolTip().isEmpty());
    EXPECT_TRUE(outCtsFlowCheck->toolTip().isEmpty());
}

// "Save" with the port open reaches the device at once: RTS/CTS and XON/XOFF with their
// characters are in the pty's termios, and Refresh reads the kind back.
TEST_F(FlowControl, SaveReachesTheOpenDevicesTermios) {
    struct Case {
        const char* kind;
        const char *xon, *xoff;
        bool crtscts, ixon, ixoff;
        cc_t start, stop;
    };
    const Case cases[] = {
        {"Hardware", "17", "19", true, false, false, 17, 19},
        {"Software", "2", "20", false, true, true, 2, 20},
        {"Software", "273", "-1", false, true, true, 17, 255}, // the low 8 bits
        {"None", "17", "19", false, false, false, 17, 19},
    };
    ASSERT_TRUE(w.OpenPty());
    OpenDialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.xon);
        ASSERT_TRUE(Choose(flowControlKindList, c.kind));
        xonCharEdit->setText(c.xon);
        xoffCharEdit->setText(c.xoff);
        flowSaveButton->click();
        EXPECT_TRUE(dialog->isVisible()); // the dialog stays open
        const termios t = DeviceTermios();
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.ixon);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.ixoff);
        EXPECT_EQ(t.c_cc[VSTART], c.start);
        EXPECT_EQ(t.c_cc[VSTOP], c.stop);

        flowControlKindList->setCurrentIndex(-1);
        xonCharEdit->clear();
        flowRefreshButton->click();
        EXPECT_EQ(flowControlKindList->currentText(), c.kind);
        EXPECT_EQ(xonCharEdit->text(), QString::number(c.start));
    }
    EXPECT_TRUE(w.app.messages.shown.empty());
}

// With the port closed "Save" only keeps the values; the opening applies them.
TEST_F(FlowControl, SavedWhileClosedTheValuesReachTheDeviceAtOpening) {
    OpenDialog();
    ASSERT_TRUE(Choose(flowControlKindList, "Hardware"));
    flowSaveButton->click();
    EXPECT_EQ(Port().FlowControlKind(), port::FlowControlType::Hardware);
    EXPECT_EQ(DeviceTermios().c_cflag & CRTSCTS, 0u);
    ASSERT_TRUE(w.OpenPty());
    EXPECT_NE(DeviceTermios().c_cflag & CRTSCTS, 0u);
}

// The kind sets the boxes, and the boxes set the kind back to the one they form.
TEST_F(FlowControl, TheKindListAndTheBoxesFollowOneAnother) {
    OpenDialog();
    ASSERT_TRUE(Choose(flowControlKindList, "Software"));
    EXPECT_FALSE(outCtsFlowCheck->isChecked());
    EXPECT_TRUE(xonXoffInCheck->isChecked());
    EXPECT_TRUE(xonXoffOutCheck->isChecked());
    EXPECT_EQ(rtsControlList->currentText(), "rtsDisable");
    dsrSensitivityCheck->setChecked(true); // not one of the four: the kind stays
    EXPECT_EQ(flowControlKindList->currentText(), "Software");
    xonXoffOutCheck->setChecked(false);
    EXPECT_EQ(flowControlKindList->currentText(), "Custom");
    xonXoffInCheck->setChecked(false);
    EXPECT_EQ(flowControlKindList->currentText(), "None");
    outCtsFlowCheck->setChecked(true);
    rtsControlList->setCurrentText("rtsHandshake");
    EXPECT_EQ(flowControlKindList->currentText(), "Hardware");
    ASSERT_TRUE(Choose(flowControlKindList, "Custom")); // changes nothing
    EXPECT_TRUE(outCtsFlowCheck->isChecked());
    EXPECT_EQ(rtsControlList->currentText(), "rtsHandshake");
    // DTR control, the DSR boxes, the transmit box and the characters stay as they are.
    dtrControlList->setCurrentText("dtrHandshake");
    txContinueOnXoffCheck->setChecked(true);
    ASSERT_TRUE(Choose(flowControlKindList, "None"));
    EXPECT_EQ(dtrControlList->currentText(), "dtrHandshake");
    EXPECT_TRUE(dsrSensitivityCheck->isChecked());
    EXPECT_TRUE(txContinueOnXoffCheck->isChecked());
    EXPECT_EQ(xonCharEdit->text(), "17");
}

// Names typed into the DTR and RTS lists count whatever their letter case; a name the list does
// not have counts as the first. "Default" resets the characters only.
TEST_F(FlowControl, TypedNamesAndTheDefaultCharacters) {
    OpenDialog();
    dtrControlList->setCurrentText("DTRHANDSHAKE");
    rtsControlList->setCurrentText("rtsOn");
    txContinueOnXoffCheck->setChecked(true);
    xonCharEdit->setText("5");
    flowDefaultButton->click();
    EXPECT_EQ(xonCharEdit->text(), "17");
    EXPECT_EQ(xoffCharEdit->text(), "19");
    EXPECT_TRUE(txContinueOnXoffCheck->isChecked());
    flowSaveButton->click();
    EXPECT_EQ(Port().DtrControl(), DtrMode::Handshake);
    EXPECT_EQ(Port().RtsControl(), RtsMode::Disable);
    EXPECT_TRUE(Port().TxContinueOnXoff());

    // The DTR toolbar button puts DTR control back to enabled or disabled.
    ASSERT_TRUE(w.OpenPty());
    NamedChild<QToolButton>(&m, "dtrButton")->click();
    EXPECT_TRUE(Port().DtrControl() == DtrMode::Enable || Port().DtrControl() == DtrMode::Disable);
}

// A character code that is no number goes to the default error report before either character
// is written; the properties written before it keep their new values.
TEST_F(FlowControl, ACharacterThatIsNoNumberStopsSaveBeforeTheCharacters) {
    ASSERT_TRUE(w.OpenPty());
    OpenDialog();
    ASSERT_TRUE(Choose(flowControlKindList, "Software"));
    xonCharEdit->setText("3");
    xoffCharEdit->setText("x1");
    flowSaveButton->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"x1\" is an invalid integer");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Port().XonXoffIn());
    EXPECT_EQ(Port().XonChar(), 17);
    const termios t = DeviceTermios();
    EXPECT_NE(t.c_iflag & IXOFF, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 17);
}
