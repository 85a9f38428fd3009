// The flow-control panel on a real pseudo-terminal: what "Save" puts into the device's termios,
// the kind list and the boxes following one another, the name lists, the character codes and
// their conversion errors, and the interplay with the DTR toolbar button.

#include "platform/SerialPort.h"
#include "record/SettingsRecord.h"
#include "serial/Session.h"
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

using platform::DtrMode;
using platform::RtsMode;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

class FlowControl : public ::testing::Test {
protected:
    PortWindow w;
    MainWindow& m = w.Main();
    PortAndColourDialog* dialog = m.Windows.portAndColourDialog;
    platform::SerialPort& Port() { return m.Engine->Link().Port; }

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
    EXPECT_TRUE(dialog->Panel8->isVisible());
    EXPECT_FALSE(dialog->Panel6->isVisible());
    EXPECT_FALSE(dialog->Panel7->isVisible());
    EXPECT_EQ(dialog->pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    // As the connection creates the port and the toolbar's DTR and RTS switches leave it.
    EXPECT_EQ(dialog->ComComboBox1->currentText(), Settings.RTSEnabled ? "Custom" : "None");
    for (QCheckBox* box : {dialog->CheckBox1, dialog->CheckBox2, dialog->CheckBox3,
                           dialog->CheckBox4, dialog->CheckBox5, dialog->CheckBox6})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(dialog->ComboBox1->currentText(), Settings.DTREnabled ? "dtrEnable" : "dtrDisable");
    EXPECT_EQ(dialog->LabeledEdit1->text(), "17");
    EXPECT_EQ(dialog->LabeledEdit2->text(), "19");
    // The captions as the system writes them, blanks included.
    EXPECT_EQ(dialog->CheckBox2->text(), "OutDSRFlow   ");
    EXPECT_EQ(dialog->CheckBox4->text(), "XonXoffIn            ");
    EXPECT_EQ(dialog->CheckBox5->text(), "XonXoffOut          ");
    // What this system does not apply is said beside the controls and on them.
    auto* note = dialog->findChild<QLabel*>("NotAppliedNote");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("DSRSensitivity"));
    EXPECT_FALSE(dialog->CheckBox1->toolTip().isEmpty());
    EXPECT_TRUE(dialog->CheckBox3->toolTip().isEmpty());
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
        ASSERT_TRUE(Choose(dialog->ComComboBox1, c.kind));
        dialog->LabeledEdit1->setText(c.xon);
        dialog->LabeledEdit2->setText(c.xoff);
        dialog->Button6->click();
        EXPECT_TRUE(dialog->isVisible()); // the dialog stays open
        const termios t = DeviceTermios();
        EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.crtscts);
        EXPECT_EQ((t.c_iflag & IXON) != 0, c.ixon);
        EXPECT_EQ((t.c_iflag & IXOFF) != 0, c.ixoff);
        EXPECT_EQ(t.c_cc[VSTART], c.start);
        EXPECT_EQ(t.c_cc[VSTOP], c.stop);

        dialog->ComComboBox1->setCurrentIndex(-1);
        dialog->LabeledEdit1->clear();
        dialog->Button7->click(); // Refresh
        EXPECT_EQ(dialog->ComComboBox1->currentText(), c.kind);
        EXPECT_EQ(dialog->LabeledEdit1->text(), QString::number(c.start));
    }
    EXPECT_TRUE(w.app.messages.shown.empty());
}

// With the port closed "Save" only keeps the values; the opening applies them.
TEST_F(FlowControl, SavedWhileClosedTheValuesReachTheDeviceAtOpening) {
    OpenDialog();
    ASSERT_TRUE(Choose(dialog->ComComboBox1, "Hardware"));
    dialog->Button6->click();
    EXPECT_EQ(Port().FlowControlKind(), platform::FlowControlType::Hardware);
    EXPECT_EQ(DeviceTermios().c_cflag & CRTSCTS, 0u);
    ASSERT_TRUE(w.OpenPty());
    EXPECT_NE(DeviceTermios().c_cflag & CRTSCTS, 0u);
}

// The kind sets the boxes, and the boxes set the kind back to the one they form.
TEST_F(FlowControl, TheKindListAndTheBoxesFollowOneAnother) {
    OpenDialog();
    ASSERT_TRUE(Choose(dialog->ComComboBox1, "Software"));
    EXPECT_FALSE(dialog->CheckBox3->isChecked());
    EXPECT_TRUE(dialog->CheckBox4->isChecked());
    EXPECT_TRUE(dialog->CheckBox5->isChecked());
    EXPECT_EQ(dialog->ComboBox2->currentText(), "rtsDisable");
    dialog->CheckBox1->setChecked(true); // not one of the four: the kind stays
    EXPECT_EQ(dialog->ComComboBox1->currentText(), "Software");
    dialog->CheckBox5->setChecked(false);
    EXPECT_EQ(dialog->ComComboBox1->currentText(), "Custom");
    dialog->CheckBox4->setChecked(false);
    EXPECT_EQ(dialog->ComComboBox1->currentText(), "None");
    dialog->CheckBox3->setChecked(true);
    dialog->ComboBox2->setCurrentText("rtsHandshake");
    EXPECT_EQ(dialog->ComComboBox1->currentText(), "Hardware");
    ASSERT_TRUE(Choose(dialog->ComComboBox1, "Custom")); // changes nothing
    EXPECT_TRUE(dialog->CheckBox3->isChecked());
    EXPECT_EQ(dialog->ComboBox2->currentText(), "rtsHandshake");
    // DTR control, the DSR boxes, the transmit box and the characters stay as they are.
    dialog->ComboBox1->setCurrentText("dtrHandshake");
    dialog->CheckBox6->setChecked(true);
    ASSERT_TRUE(Choose(dialog->ComComboBox1, "None"));
    EXPECT_EQ(dialog->ComboBox1->currentText(), "dtrHandshake");
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    EXPECT_TRUE(dialog->CheckBox6->isChecked());
    EXPECT_EQ(dialog->LabeledEdit1->text(), "17");
}

// Names typed into the DTR and RTS lists count whatever their letter case; a name the list does
// not have counts as the first. "Default" resets the characters only.
TEST_F(FlowControl, TypedNamesAndTheDefaultCharacters) {
    OpenDialog();
    dialog->ComboBox1->setCurrentText("DTRHANDSHAKE");
    dialog->ComboBox2->setCurrentText("rtsOn");
    dialog->CheckBox6->setChecked(true);
    dialog->LabeledEdit1->setText("5");
    dialog->Button5->click();
    EXPECT_EQ(dialog->LabeledEdit1->text(), "17");
    EXPECT_EQ(dialog->LabeledEdit2->text(), "19");
    EXPECT_TRUE(dialog->CheckBox6->isChecked());
    dialog->Button6->click();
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
    ASSERT_TRUE(Choose(dialog->ComComboBox1, "Software"));
    dialog->LabeledEdit1->setText("3");
    dialog->LabeledEdit2->setText("x1");
    dialog->Button6->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"x1\" is an invalid integer");
    EXPECT_EQ(w.app.messages.shown[0].icon, platform::MsgIcon::Error);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(Port().XonXoffIn());
    EXPECT_EQ(Port().XonChar(), 17);
    const termios t = DeviceTermios();
    EXPECT_NE(t.c_iflag & IXOFF, 0u);
    EXPECT_EQ(t.c_cc[VSTART], 17);
}
