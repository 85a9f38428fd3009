// The send settings dialog through the whole program on a real pseudo-terminal: its panels opened
// from their buttons and menu items, Ok storing the fields in the real file "data" and applying
// them, the conversion message, periodic and trigger sending reaching the far end, and the
// time-outs reaching the device.

#include "sending/TimingDialog.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsFile.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "traffic/TrafficEngine.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using namespace std::chrono_literals;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

// The file "data" as it is on disk, and a field of it at its offset in the record.
std::string DataFile() {
    std::ifstream in(DataFilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
template <typename T> T At(const std::string& bytes, std::size_t offset) {
    T value{};
    if (offset + sizeof value <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

class TimingDialogTest : public ::testing::Test {
protected:
    MainWindow& Main() { return w.Main(); }
    TimingDialog& Dialog() { return *Main().Windows.timingDialog; }
    SendWindow& Send() { return *Main().Windows.sendWindow; }
    void SetSendText(const QString& text) { Send().sendEditor->setPlainText(text); }
    // The dialog's and the send window's controls, by their object names.
    QLineEdit* Edit(const char* name) { return NamedChild<QLineEdit>(&Dialog(), name); }
    QRadioButton* Radio(const char* name) { return NamedChild<QRadioButton>(&Dialog(), name); }
    QCheckBox* Check(const char* name) { return NamedChild<QCheckBox>(&Dialog(), name); }
    QPushButton* Button(const char* name) { return NamedChild<QPushButton>(&Dialog(), name); }
    QTableWidget* Grid() { return NamedChild<QTableWidget>(&Dialog(), "triggerGrid"); }
    QTimeEdit* TriggerTime() { return NamedChild<QTimeEdit>(&Dialog(), "triggerTimeEdit"); }
    QToolButton* ChecksumButton() { return NamedChild<QToolButton>(&Send(), "checksumButton"); }
    // What arrives at the far end within the time (at most `count` bytes), the event loop
    // turning meanwhile so the program's timers tick.
    std::string Receive(std::size_t count, int withinMs = 3000) {
        std::string got;
        w.app.WaitFor(
            [&] {
                got += w.pty.Read(count - got.size(), 5ms);
                return got.size() >= count;
            },
            withinMs);
        return got;
    }

    PortWindow w;
};

TEST_F(TimingDialogTest, EachPanelOpensAloneWithItsCaptionSizeAndPlace) {
    struct Case {
        const char* name;
        std::function<void(MainWindow&)> open;
        QFrame* TimingDialog::*panel;
        const char* caption;
        QSize size;
        bool atPointer; // else by the main window
    };
    const Case cases[] = {
        {"Period To Send", [](MainWindow& m) { m.Windows.sendWindow->periodicSendButton->click(); },
         &TimingDialog::periodicPanel, "Send data periodically", TimingDialog::PeriodicSize, true},
        {"Trigger Send", [](MainWindow& m) { m.Windows.sendWindow->triggerSendButton->click(); },
         &TimingDialog::triggerPanel, "Send data conditionally", TimingDialog::TriggerSize, true},
        {"Set TimeOuts",
         [](MainWindow& m) { NamedChild<QToolButton>(&m, "timeoutsButton")->click(); },
         &TimingDialog::timeoutsPanel, "Timeouts", TimingDialog::TimeoutsSize, true},
        {"Loop To Send",
         [](MainWindow& m) { NamedChild<QAction>(&m, "loopToSendAction")->trigger(); },
         &TimingDialog::periodicPanel, "Send data periodically", TimingDialog::PeriodicSize, false},
        {"hidden Trigger Send",
         [](MainWindow& m) { NamedChild<QAction>(&m, "triggerSendAction")->trigger(); },
         &TimingDialog::triggerPanel, "Send data conditionally", TimingDialog::TriggerSize, false},
    };
    Main().move(120, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCursor::setPos(300, 600);
        c.open(Main());
        ASSERT_TRUE(Dialog().isVisible());
        EXPECT_EQ(Dialog().windowTitle().toStdString(), c.caption);
        for (QFrame* TimingDialog::*each :
             {&TimingDialog::periodicPanel, &TimingDialog::timeoutsPanel,
              &TimingDialog::triggerPanel})
            EXPECT_EQ((Dialog().*each)->isVisible(), each == c.panel);
        // The panel's size, more where its controls need more room (fonts differ by desktop),
        // and fixed.
        const QSize size = Dialog().size();
        EXPECT_EQ(size, c.size.expandedTo((Dialog().*c.panel)->minimumSizeHint()));
        EXPECT_EQ(Dialog().minimumSize(), Dialog().maximumSize());
        const QPoint expected = c.atPointer ? QPoint(300, 600 - size.height() - 50)
                                            : Main().frameGeometry().topLeft() + QPoint(50, 100);
        EXPECT_EQ(Dialog().pos(), expected);
    }
    // Near the right edge and the top of the (800 x 800) screen it stays on the screen.
    QCursor::setPos(790, 120);
    Send().periodicSendButton->click();
    EXPECT_EQ(Dialog().pos(), QPoint(800 - Dialog().width(), 0));
    Button("periodicCancelButton")->click();
    EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(TimingDialogTest, EveryFieldIsNamedForScreenReaders) {
    const std::pair<QWidget*, const char*> named[] = {
        {Edit("periodicFixedLineEdit"), "Fixed Line"},
        {Edit("periodicRangeFromEdit"), "From"},
        {Edit("periodicRangeToEdit"), "to"},
        {Edit("periodicIntervalEdit"), "Send Interval"},
        {Check("periodicEnableCheck"), "Enable"},
        {TriggerTime(), "Trigger Time"},
        {Edit("timingFixedLineEdit"), "Fixed Line"},
        {Edit("timingRangeFromEdit"), "From"},
        {Edit("timingRangeToEdit"), "to"},
        {Edit("timingIntervalEdit"), "Send Interval"},
        {Check("timingTriggerEnableCheck"), "Enable"},
        {Grid(), "Trigger List"},
        {Edit("triggerDelayEdit"), "Trigger Delay"},
        {Check("receiveTriggerEnableCheck"), "Enable"},
        {Edit("readIntervalEdit"), "ReadInterval"},
        {Edit("readTotalMultiplierEdit"), "ReadTotalMultiplier"},
        {Edit("readTotalConstantEdit"), "ReadTotalConstant"},
        {Edit("writeTotalMultiplierEdit"), "WriteTotalMultiplier"},
        {Edit("writeTotalConstantEdit"), "WriteTotalConstant"},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(widget->accessibleName().toStdString(), name)
            << widget->objectName().toStdString();
}

// Ok stores what the periodic panel says in "data", at the record's offsets, with a fixed line of
// 0 taken as 1 and an interval below 20 ms as 20, and the frames leave one interval apart.
TEST_F(TimingDialogTest, PeriodicOkStoresAppliesAndSendsTheRange) {
    ASSERT_TRUE(w.OpenPty());
    SetSendText("01\n02\n03\n04");
    Send().periodicSendButton->click();
    TimingDialog& d = Dialog();
    Radio("periodicFixedLineRadio")->click();
    EXPECT_TRUE(Edit("periodicFixedLineEdit")->isEnabled());
    EXPECT_FALSE(Edit("periodicRangeFromEdit")->isEnabled());
    Radio("periodicRangeRadio")->click();
    EXPECT_FALSE(Edit("periodicFixedLineEdit")->isEnabled());
    EXPECT_TRUE(Edit("periodicRangeFromEdit")->isEnabled() &&
                Edit("periodicRangeToEdit")->isEnabled());
    Edit("periodicFixedLineEdit")->setText("0");
    Edit("periodicRangeFromEdit")->setText("2");
    Edit("periodicRangeToEdit")->setText("4");
    Edit("periodicIntervalEdit")->setText("5");
    Check("periodicEnableCheck")->setChecked(true);
    Button("periodicOkButton")->click();

    EXPECT_FALSE(d.isVisible());
    const std::string data = DataFile();
    ASSERT_EQ(data.size(), SettingsRecordSize);
    EXPECT_EQ(At<uint8_t>(data, 0), 2);   // PeriodicLineMode
    EXPECT_EQ(At<int32_t>(data, 4), 1);   // PeriodicFixedLine
    EXPECT_EQ(At<int32_t>(data, 8), 2);   // PeriodicRangeFrom
    EXPECT_EQ(At<int32_t>(data, 12), 4);  // PeriodicRangeTo
    EXPECT_EQ(At<int32_t>(data, 16), 20); // PeriodicInterval
    EXPECT_EQ(At<uint8_t>(data, 212), 1); // PeriodicEnabled
    EXPECT_TRUE(Main().Traffic->Periodic().Running());
    EXPECT_EQ(Main().Traffic->Periodic().TimerInterval(), 20u);
    EXPECT_TRUE(Send().periodicSendButton->isChecked());
    EXPECT_TRUE(NamedChild<QAction>(&Main(), "loopToSendAction")->isChecked());
    EXPECT_EQ(Receive(6), "\x02\x03\x04\x02\x03\x04");

    // Off again: the timer stops and the marks go.
    Send().periodicSendButton->click();
    Check("periodicEnableCheck")->setChecked(false);
    Button("periodicOkButton")->click();
    EXPECT_FALSE(Main().Traffic->Periodic().Running());
    EXPECT_FALSE(Send().periodicSendButton->isChecked());
    EXPECT_EQ(At<uint8_t>(DataFile(), 212), 0);
    EXPECT_TRUE(w.app.messages.shown.empty());
}

TEST_F(TimingDialogTest, ANumberThatIsNotOneIsNamedAndNothingIsStored) {
    Send().periodicSendButton->click();
    TimingDialog& d = Dialog();
    Edit("periodicFixedLineEdit")->setText("7");
    Edit("periodicIntervalEdit")->setText("abc");
    Button("periodicOkButton")->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"abc\" is an invalid integer");
    EXPECT_EQ(w.app.messages.shown[0].caption, "");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::None);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(Settings.PeriodicFixedLine, 7) << "read before the refused field";
    EXPECT_TRUE(DataFile().empty()) << "nothing written";

    // A grid cell of the trigger panel is read by the same Ok.
    Edit("periodicIntervalEdit")->setText("100");
    Grid()->item(3, 1)->setText("2x");
    Grid()->item(3, 2)->setText("1");
    Button("periodicOkButton")->click();
    ASSERT_EQ(w.app.messages.shown.size(), 2u);
    EXPECT_EQ(w.app.messages.shown[1].text, "\"2x\" is an invalid integer");
    EXPECT_TRUE(DataFile().empty());
}

// The trigger panel's Ok stores time, lines, interval, rows and delay; a row without the line to
// send is emptied; the receive trigger then answers a frame from the far end after its delay.
TEST_F(TimingDialogTest, TriggerOkStoresTheRowsAndTheReceiveTriggerAnswers) {
    ASSERT_TRUE(w.OpenPty());
    SetSendText("01 03\nAA BB\n05");
    Send().triggerSendButton->click();
    TimingDialog& d = Dialog();
    TriggerTime()->setTime(QTime(12, 34, 56));
    Radio("timingRangeRadio")->click();
    EXPECT_FALSE(Edit("timingFixedLineEdit")->isEnabled());
    EXPECT_TRUE(Edit("timingRangeFromEdit")->isEnabled() && Edit("timingRangeToEdit")->isEnabled());
    Edit("timingRangeFromEdit")->setText("3");
    Edit("timingRangeToEdit")->setText("0");
    Edit("timingIntervalEdit")->setText("7");
    Grid()->item(1, 1)->setText("1");
    Grid()->item(1, 2)->setText("2");
    Grid()->item(2, 1)->setText("3"); // no line to send: the row goes
    Edit("triggerDelayEdit")->setText("150");
    Check("receiveTriggerEnableCheck")->setChecked(true);
    Button("triggerOkButton")->click();

    EXPECT_FALSE(d.isVisible());
    const std::string data = DataFile();
    EXPECT_EQ(At<uint8_t>(data, 24), 0); // TimingTriggerEnabled
    const double time = At<double>(data, 32);
    EXPECT_NEAR(time - std::trunc(time), (12 * 3600 + 34 * 60 + 56) / 86400.0, 1e-9);
    EXPECT_EQ(At<uint8_t>(data, 40), 2);    // TimingLineMode
    EXPECT_EQ(At<int32_t>(data, 48), 3);    // TimingRangeFrom
    EXPECT_EQ(At<int32_t>(data, 52), 1);    // TimingRangeTo, 0 taken as 1
    EXPECT_EQ(At<int32_t>(data, 56), 20);   // TimingInterval
    EXPECT_EQ(At<uint8_t>(data, 60), 1);    // ReceiveTriggerEnabled
    EXPECT_EQ(At<int32_t>(data, 64), 1);    // row 1 RecLine
    EXPECT_EQ(At<int32_t>(data, 68), 2);    // row 1 TrigLine
    EXPECT_EQ(At<int32_t>(data, 72), 0);    // row 2 emptied
    EXPECT_EQ(At<int32_t>(data, 144), 150); // TriggerDelay
    EXPECT_TRUE(Main().Traffic->Triggers().Armed());
    EXPECT_TRUE(Send().triggerSendButton->isChecked());
    EXPECT_TRUE(NamedChild<QAction>(&Main(), "triggerSendAction")->isChecked());
    EXPECT_EQ(Main().Traffic->Triggers().TimingCursor(), 3);

    // Reopened, the panel shows what is stored.
    Send().triggerSendButton->click();
    EXPECT_EQ(TriggerTime()->time(), QTime(12, 34, 56));
    EXPECT_TRUE(Radio("timingRangeRadio")->isChecked());
    EXPECT_EQ(Edit("timingRangeToEdit")->text(), "1");
    EXPECT_EQ(Grid()->item(0, 1)->text(), "Rec.Line");
    for (int column = 0; column < 3; ++column) {
        const QString header = Grid()->item(0, column)->text();
        EXPECT_LT(Grid()->fontMetrics().horizontalAdvance(header), Grid()->columnWidth(column) - 4)
            << header.toStdString() << " is cut";
    }
    EXPECT_EQ(Grid()->item(10, 0)->text(), "10");
    EXPECT_EQ(Grid()->item(2, 1)->text(), "");
    EXPECT_FALSE(Grid()->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(Grid()->item(1, 1)->flags() & Qt::ItemIsEditable);
    Button("triggerCancelButton")->click();

    w.pty.Write("\x01\x03");
    EXPECT_EQ(Receive(2, 100), "") << "answered before the delay";
    EXPECT_EQ(Receive(2), "\xAA\xBB");
    EXPECT_TRUE(w.app.messages.shown.empty());
}

// Periodic and triggered sending that stop by themselves (a line that is not hex) say so, and
// within a status tick their buttons and menu marks go off and their settings with them.
TEST_F(TimingDialogTest, SendingThatStopsByItselfReleasesItsMarks) {
    ASSERT_TRUE(w.OpenPty());
    SetSendText("01\nzz");
    Send().periodicSendButton->click();
    Radio("periodicFixedLineRadio")->click();
    Edit("periodicFixedLineEdit")->setText("2");
    Check("periodicEnableCheck")->setChecked(true);
    Button("periodicOkButton")->click();
    ASSERT_TRUE(Send().periodicSendButton->isChecked());
    ASSERT_TRUE(w.app.WaitFor([&] { return !Send().periodicSendButton->isChecked(); }, 1000));
    EXPECT_FALSE(NamedChild<QAction>(&Main(), "loopToSendAction")->isChecked());
    EXPECT_EQ(Settings.PeriodicEnabled, 0);
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text.substr(0, 36), "Line 2 is not the right Hex format.\r");

    Send().triggerSendButton->click();
    Grid()->item(1, 1)->setText("1");
    Grid()->item(1, 2)->setText("2");
    Check("receiveTriggerEnableCheck")->setChecked(true);
    Button("triggerOkButton")->click();
    ASSERT_TRUE(NamedChild<QAction>(&Main(), "triggerSendAction")->isChecked());
    w.pty.Write("\x01");
    ASSERT_TRUE(w.app.WaitFor([&] { return !Send().triggerSendButton->isChecked(); }, 2000));
    EXPECT_FALSE(NamedChild<QAction>(&Main(), "triggerSendAction")->isChecked());
    EXPECT_EQ(Settings.ReceiveTriggerEnabled, 0);
    ASSERT_EQ(w.app.messages.shown.size(), 2u);
    EXPECT_EQ(w.app.messages.shown[1].text, "Line 2 is not the right format.");
}

TEST_F(TimingDialogTest, TimeoutsReachTheOpenPortAtOnce) {
    ASSERT_TRUE(w.OpenPty());
    port::SerialPort& port = Main().Engine->Link().Port;
    const auto deviceTimeouts = [&] {
        port::CommTimeouts t{};
        EXPECT_TRUE(port.GetCommTimeouts(t));
        return t;
    };
    NamedChild<QToolButton>(&Main(), "timeoutsButton")->click();
    EXPECT_EQ(Edit("readIntervalEdit")->text(), "20");
    Edit("writeTotalMultiplierEdit")->setText("300");
    Button("timeoutsSaveButton")->click();
    EXPECT_EQ(deviceTimeouts().WriteTotalTimeoutMultiplier, 300u);
    Button("timeoutsDefaultButton")->click();
    EXPECT_EQ(Edit("writeTotalMultiplierEdit")->text(), "100");
    Button("timeoutsSaveButton")->click();
    EXPECT_EQ(deviceTimeouts(), (port::CommTimeouts{20, 0, 0, 100, 1000}));

    Edit("readIntervalEdit")->setText(" 4294967295 ");
    Button("timeoutsSaveButton")->click();
    EXPECT_EQ(Settings.ReadInterval, 0xFFFFFFFFu);
    Edit("readIntervalEdit")->setText("-1");
    Button("timeoutsSaveButton")->click();
    EXPECT_EQ(deviceTimeouts().ReadIntervalTimeout, 0xFFFFFFFFu);

    // The arrow keys step the read interval and save at once; it never goes below 0.
    Edit("readIntervalEdit")->setText("5");
    QTest::keyClick(Edit("readIntervalEdit"), Qt::Key_Up);
    QTest::keyClick(Edit("readIntervalEdit"), Qt::Key_Up);
    EXPECT_EQ(Edit("readIntervalEdit")->text(), "7");
    EXPECT_EQ(deviceTimeouts().ReadIntervalTimeout, 7u);
    Edit("readIntervalEdit")->setText("0");
    QTest::keyClick(Edit("readIntervalEdit"), Qt::Key_Down);
    EXPECT_EQ(Edit("readIntervalEdit")->text(), "0");
    EXPECT_EQ(deviceTimeouts().ReadIntervalTimeout, 0u);
    QTest::keyClick(Edit("readIntervalEdit"), Qt::Key_Left);
    EXPECT_EQ(Edit("readIntervalEdit")->text(), "0");

    // A refused field stops the save there: the port keeps what it had.
    Edit("readIntervalEdit")->setText("30");
    Edit("readTotalMultiplierEdit")->setText("2");
    Edit("readTotalConstantEdit")->setText("x");
    Button("timeoutsSaveButton")->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"x\" is an invalid integer");
    EXPECT_EQ(Settings.ReadInterval, 30u);
    EXPECT_EQ(Settings.ReadTotalMultiplier, 2u);
    EXPECT_EQ(deviceTimeouts().ReadIntervalTimeout, 0u);
    // The arrow key on text that is no number goes to the default error report.
    Edit("readIntervalEdit")->setText("x5");
    QTest::keyClick(Edit("readIntervalEdit"), Qt::Key_Up);
    ASSERT_EQ(w.app.messages.shown.size(), 2u);
    EXPECT_EQ(w.app.messages.shown[1].text, "\"x5\" is an invalid integer");
    EXPECT_EQ(Edit("readIntervalEdit")->text(), "x5");

    // With the port closed the values wait for the next opening.
    ASSERT_TRUE(w.Close());
    Edit("readIntervalEdit")->setText("45");
    Edit("readTotalConstantEdit")->setText("0");
    Button("timeoutsSaveButton")->click();
    ASSERT_TRUE(w.OpenPty());
    EXPECT_EQ(deviceTimeouts().ReadIntervalTimeout, 45u);
}

TEST_F(TimingDialogTest, ChecksumIsWrittenInBlueAndTheTypingStaysUndoable) {
    // The send window as narrow as it is at a first start.
    Main().resizeDocks({Main().Docks->SendDock}, {250}, Qt::Horizontal);
    w.app.Spin(50);
    ASSERT_LE(Send().width(), 260);
    views::RichEdit* editor = Send().sendEditor;
    editor->setFocus();
    QTest::keyClicks(editor, "01 03 00 00 00 0A");
    NamedChild<QAction>(&Send(), "modbusCrc16Action")->trigger(); // "Modbus -CRC16"
    EXPECT_EQ(Settings.ChecksumKind, 5u);
    // The whole caption is the hint and the accessible name; on a narrow bar the button shows
    // what fits, so no button after it is pushed off the bar, and all of it once there is room.
    EXPECT_EQ(ChecksumButton()->toolTip(), "Check Modbus-CRC16");
    EXPECT_EQ(ChecksumButton()->accessibleName(), "Check Modbus-CRC16");
    w.app.Spin(50);
    EXPECT_TRUE(ChecksumButton()->isVisible());
    EXPECT_TRUE(Send().asciiSendButton->isVisible()) << "pushed off the bar by the caption";
    Main().resizeDocks({Main().Docks->SendDock}, {600}, Qt::Horizontal);
    w.app.Spin(50);
    EXPECT_EQ(ChecksumButton()->text(), "Check Modbus-CRC16");
    ASSERT_EQ(testsupport::ViewText(editor), "01 03 00 00 00 0A C5 CD");
    const testsupport::ColourRuns runs = testsupport::Runs(editor);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (std::pair<std::string, QColor>{"01 03 00 00 00 0A", QColor(0, 0, 0)}));
    EXPECT_EQ(runs[1], (std::pair<std::string, QColor>{" C5 CD", QColor(0, 0, 255)}));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(testsupport::ViewText(editor), " C5 CD") << "the typing is undone, not the checksum";

    // The menu marks the stored kind; the button applies it again; no hex, no change.
    emit NamedChild<QMenu>(&Send(), "checksumMenu")->aboutToShow();
    EXPECT_TRUE(NamedChild<QAction>(&Send(), "modbusCrc16Action")->isChecked());
    editor->setPlainText("01 2");
    ChecksumButton()->click();
    EXPECT_EQ(testsupport::ViewText(editor), "01 2");
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].caption, "Check");
    EXPECT_EQ(w.app.messages.shown[0].text, "The data is not hexadecimal format.");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::Warning);

    // A kind past the menu shows as its last item.
    Settings.ChecksumKind = 40;
    Send().hide();
    Send().show();
    EXPECT_EQ(Settings.ChecksumKind, 12u);
    EXPECT_EQ(ChecksumButton()->accessibleName(), "Add Char(\\r\\n)");
}

} // namespace
