// The port's control panel on a real pseudo-terminal: opening and closing through "Start" with
// the chosen line settings, the failures a user meets, the custom baud rate, pausing, and a
// device that goes away while open.

#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "settings/PortAndColourDialog.h"
#include "support/FakeDevice.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::Choose;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

// Stands for a device that does not exist, so that opening it has to fail before any line setting
// matters.
const QString kMissingPort = "/dev/ombrixa-no-such-port";

// The choices that must be locked while a port is open. Four are looked up by object name on every
// call, so renaming one of them in the window breaks these tests at run time, not at compile time.
QList<QComboBox*> Lists(MainWindow& m) {
    return {m.portList, NamedChild<QComboBox>(&m, "baudRateList"),
            NamedChild<QComboBox>(&m, "parityList"), NamedChild<QComboBox>(&m, "dataBitsList"),
            NamedChild<QComboBox>(&m, "stopBitsList")};
}

// QIcon has no equality operator, so the icon is rendered to pixels. Two looks can be compared
// only because both are drawn at the same 16 x 16 size.
QImage StartLook(MainWindow& m) {
    return m.startButton->icon().pixmap(16, 16).toImage();
}

// What a user sees of the port state besides the caption.
void ExpectPortElements(MainWindow& m, bool open) {
    // The action is named after what it will do next, so its text is the opposite of the current
    // state.
    EXPECT_EQ(NamedChild<QAction>(&m, "togglePortAction")->text(),
              open ? "Close Port" : "Open Port");
    // The settings are fixed while the port is open. The object name in the output tells which
    // list broke the rule.
    for (QComboBox* list : Lists(m))
        EXPECT_EQ(list->isEnabled(), !open) << list->objectName().toStdString();
    EXPECT_EQ(NamedChild<QToolButton>(&m, "dtrButton")->isEnabled(), open);
    EXPECT_EQ(NamedChild<QToolButton>(&m, "rtsButton")->isEnabled(), open);
}

// One row pairs the texts picked in the lists, which also appear in the caption, with the values
// the port object must report. For example, "1.5" has to arrive as StopBitCount::OneAndHalf.
struct OpenCase {
    const char *baud, *parity, *dataBits, *stopBits;
    uint32_t rate;
    port::ParityMode parityValue;
    uint8_t bits;
    port::StopBitCount stops;
};

} // namespace

TEST(PortControl, StartOpensWithTheChosenSettingsAndClosingKeepsTheCaption) {
    const std::vector<OpenCase> cases = {
        {"9600", "None", "8", "1", 9600, port::ParityMode::None, 8, port::StopBitCount::One},
        {"115200", "Odd", "7", "2", 115200, port::ParityMode::Odd, 7, port::StopBitCount::Two},
        {"1200", "Space", "5", "1.5", 1200, port::ParityMode::Space, 5,
         port::StopBitCount::OneAndHalf},
    };
    PortWindow w;
    MainWindow& m = w.Main();
    const QString path = QString::fromStdString(w.pty.SlavePath());
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.baud);
        // The choices come before the opening because the lists are disabled afterwards. Each is
        // an ASSERT, since a missing entry would leave the previous case's setting in place and
        // make the later checks misleading.
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), c.baud));
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "parityList"), c.parity));
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "dataBitsList"), c.dataBits));
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "stopBitsList"), c.stopBits));
        // Non-zero counts are planted while the port is closed, so the zeros expected after
        // opening prove a reset and not merely an idle line.
        m.Engine->Link().RxCount = 7;
        m.Engine->Link().TxCount = 9;
        const QImage closedLook = StartLook(m);

        ASSERT_TRUE(w.OpenPty());
        const QString caption = "Kestrova Ombrixa  [" + path + "," + c.baud + "," + c.parity + "," +
                                c.dataBits + "," + c.stopBits + "]";
        EXPECT_EQ(m.windowTitle(), caption);
        ExpectPortElements(m, true);
        EXPECT_NE(StartLook(m), closedLook);
        EXPECT_EQ(m.Engine->Link().RxCount.load(), 0u);
        EXPECT_EQ(m.Engine->Link().TxCount.load(), 0u);
        // The port got the chosen line settings.
        const port::SerialPort& port = m.Engine->Link().Port;
        // These values are read from the port itself, so a caption that is right while the port is
        // set up wrongly still fails.
        EXPECT_EQ(port.DeviceName(), w.pty.SlavePath());
        EXPECT_EQ(port.BaudRateValue(), c.rate);
        EXPECT_EQ(port.Parity(), c.parityValue);
        EXPECT_EQ(port.DataBits(), c.bits);
        EXPECT_EQ(port.StopBits(), c.stops);

        ASSERT_TRUE(w.Close());
        EXPECT_EQ(m.windowTitle(), caption);
        ExpectPortElements(m, false);
        EXPECT_EQ(StartLook(m), closedLook);
    }
    // The recorder is not cleared between cases, so this covers all three open and close rounds.
    EXPECT_TRUE(w.app.messages.shown.empty());
}

TEST(PortControl, MenuItemOpensAndClosesToo) {
    PortWindow w;
    ASSERT_TRUE(Choose(w.Main().portList, QString::fromStdString(w.pty.SlavePath())));
    // Both directions use the same action: the first trigger opens because the port is closed, the
    // second closes it.
    w.app.Settled([&] { NamedChild<QAction>(&w.Main(), "togglePortAction")->trigger(); });
    EXPECT_TRUE(w.Connected());
    NamedChild<QAction>(&w.Main(), "togglePortAction")->trigger();
    EXPECT_FALSE(w.Connected());
}

TEST(PortControl, FailedOpenShowsTheEngineTextAndChangesNothing) {
    PortWindow w({kMissingPort});
    MainWindow& m = w.Main();
    const QString ptyPath = QString::fromStdString(w.pty.SlavePath());
    // Another program holds the pseudo-terminal.
    const int holder = ::open(w.pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A flock belongs to the open file description, not to the process, so this lock conflicts
    // with the window's own open of the device even though both happen in one process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

    const struct {
        QString port;
        const char* text;
    } cases[] = {{kMissingPort, engine::TextPortMissing}, {ptyPath, engine::TextPortInUse}};
    const QImage closedLook = StartLook(m);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Clearing here makes the expected single message belong to this case alone.
        w.app.messages.shown.clear();
        EXPECT_FALSE(w.Open(c.port));
        ASSERT_EQ(w.app.messages.shown.size(), 1u);
        EXPECT_EQ(w.app.messages.shown[0].text, c.text);
        EXPECT_EQ(m.windowTitle(), "Kestrova Ombrixa");
        ExpectPortElements(m, false);
        EXPECT_EQ(StartLook(m), closedLook);
    }
    ::close(holder);
    // Closing the holder's descriptor released its lock. The same path now opens, which shows that
    // the lock caused the refusal and that the two failures left nothing behind that blocks a
    // later opening.
    EXPECT_TRUE(w.OpenPty());
}

TEST(PortControl, CustomChoiceOpensTheDialogAndARateBelow50OpensAt50) {
    PortWindow w;
    MainWindow& m = w.Main();
    PortAndColourDialog* dialog = m.Windows.portAndColourDialog;
    auto* customBaudRateEdit = testsupport::NamedChild<QLineEdit>(dialog, "customBaudRateEdit");
    // Zero is below the lowest rate of 50 and is written straight to the settings, without passing
    // through the dialog.
    Settings.CustomBaudRate = 0;

    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), "19200"));
    EXPECT_FALSE(dialog->isVisible()); // any other rate opens nothing
    ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), "Custom"));
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "CustomBaudRate Setting");
    // The dialog has several panels, and this route must show the baud rate panel alone.
    EXPECT_TRUE(dialog->customBaudRatePanel->isVisible());
    EXPECT_FALSE(dialog->colourPanel->isVisible());
    EXPECT_FALSE(dialog->flowControlPanel->isVisible());
    // The edit shows the stored value as it is; it is not raised to 50 at this stage.
    EXPECT_EQ(customBaudRateEdit->text(), "0");
    dialog->close();

    ASSERT_TRUE(w.OpenPty());
    // Opening turns 0 into 50, writes that back to the settings, and puts the number, not the word
    // "Custom", in the caption.
    EXPECT_EQ(m.Engine->Link().Port.BaudRateValue(), 50u);
    EXPECT_EQ(Settings.CustomBaudRate, 50);
    EXPECT_EQ(m.windowTitle(), QString("Kestrova Ombrixa  [%1,50,None,8,1]")
                                   .arg(QString::fromStdString(w.pty.SlavePath())));
}

TEST(PortControl, CustomRateOkStoresAValidNumberAndRejectsOtherText) {
    struct Case {
        const char* typed;
        bool valid;
        int32_t stored;    // CustomBaudRate afterwards
        uint32_t openedAt; // the rate the port then opens at
    };
    // "30" is a valid number, so it is stored as 30 and raised to 50 only on opening. A plus sign
    // is accepted, a leading space is not. 2147483648 is one more than a signed 32-bit integer
    // holds. Rejected texts leave the preset 4800 in force.
    const std::vector<Case> cases = {
        {"250000", true, 250000, 250000},  {"30", true, 30, 50},        {"+1200", true, 1200, 1200},
        {"12a", false, 4800, 4800},        {" 300", false, 4800, 4800}, {"", false, 4800, 4800},
        {"2147483648", false, 4800, 4800},
    };
    PortWindow w;
    MainWindow& m = w.Main();
    PortAndColourDialog* dialog = m.Windows.portAndColourDialog;
    auto* customBaudRateEdit = testsupport::NamedChild<QLineEdit>(dialog, "customBaudRateEdit");
    auto* customBaudRateOkButton =
        testsupport::NamedChild<QPushButton>(dialog, "customBaudRateOkButton");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Settings.CustomBaudRate = 4800;
        w.app.messages.shown.clear();
        // The previous case left "Custom" selected, so another rate is picked first to make the
        // next choice a real change.
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), "9600"));
        ASSERT_TRUE(Choose(NamedChild<QComboBox>(&m, "baudRateList"), "Custom"));
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(customBaudRateEdit->text(), "4800");
        customBaudRateEdit->setText(c.typed);
        customBaudRateOkButton->click();
        EXPECT_EQ(dialog->isVisible(), !c.valid);
        // This must be checked before the port opens, because opening replaces a stored 30 with
        // 50.
        EXPECT_EQ(Settings.CustomBaudRate, c.stored);
        if (c.valid) {
            EXPECT_TRUE(w.app.messages.shown.empty());
        } else {
            ASSERT_EQ(w.app.messages.shown.size(), 1u);
            EXPECT_EQ(w.app.messages.shown[0].text,
                      "\"" + std::string(c.typed) + "\" is an invalid integer");
            // The application's default error report: an error box.
            EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::Error);
            // A rejected text leaves the dialog open, so it is closed by hand before going on.
            dialog->close();
        }
        ASSERT_TRUE(w.OpenPty());
        EXPECT_EQ(m.Engine->Link().Port.BaudRateValue(), c.openedAt);
        ASSERT_TRUE(w.Close());
    }
}

// Texts waiting when the user pauses stay queued, leave in order on resume, and the pause
// outlives closing and reopening the port.
TEST(PortControl, PauseHoldsQueuedTextsAndSurvivesReopening) {
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    NamedChild<QToolButton>(&m, "pauseButton")->click();
    EXPECT_TRUE(m.Paused());
    EXPECT_TRUE(NamedChild<QToolButton>(&m, "pauseButton")->isChecked());
    EXPECT_TRUE(NamedChild<QAction>(&m, "pauseAction")->isChecked());
    // The texts are hexadecimal: three queue entries that make four bytes, since "02 03" is two.
    for (const char* text : {"01", "02 03", "04"})
        m.Engine->Queue().Add(*engine::SendDataOf(text, true));
    w.app.Spin(300);
    EXPECT_EQ(w.pty.Read(1, 200ms), "");
    // Still three entries: the pause holds them in the queue and does not take them out and drop
    // them.
    EXPECT_EQ(m.Engine->Queue().Size(), 3u);

    NamedChild<QAction>(&m, "pauseAction")->trigger(); // resume through the menu twin
    EXPECT_FALSE(NamedChild<QToolButton>(&m, "pauseButton")->isChecked());
    EXPECT_FALSE(NamedChild<QAction>(&m, "pauseAction")->isChecked());
    EXPECT_EQ(w.pty.Read(4, 2000ms), "\x01\x02\x03\x04");
    // The last echo is awaited before the view is copied, so the order is judged on a complete
    // text.
    ASSERT_TRUE(w.WaitShown("] 04\n"));
    const std::string echoes = testsupport::ViewText(m.receiveView);
    // A missing echo fails too: find then gives npos, the largest value, which cannot be less than
    // the position after it.
    EXPECT_LT(echoes.find("] 01\n"), echoes.find("] 02 03\n"));
    EXPECT_LT(echoes.find("] 02 03\n"), echoes.find("] 04\n"));

    NamedChild<QToolButton>(&m, "pauseButton")->click();
    ASSERT_TRUE(w.Close());
    ASSERT_TRUE(w.OpenPty());
    EXPECT_TRUE(m.Paused());
    EXPECT_TRUE(NamedChild<QToolButton>(&m, "pauseButton")->isChecked());
    EXPECT_EQ(m.Engine->Link().Monitoring.load(), 0);
    // Paused: nothing received is shown, nothing typed is sent.
    const std::string before = testsupport::ViewText(m.receiveView);
    w.pty.Write("\x5A");
    m.Windows.sendWindow->sendEditor->setPlainText("A5");
    testsupport::NamedChild<QToolButton>(m.Windows.sendWindow, "sendLineButton")->click();
    w.app.Spin(400);
    EXPECT_EQ(testsupport::ViewText(m.receiveView), before);
    EXPECT_EQ(w.pty.Read(1, 200ms), "");
    // Opening set the count to zero and the byte written during the pause did not raise it.
    EXPECT_EQ(m.Engine->Link().RxCount.load(), 0u);

    // A different byte is sent after resuming, so the text awaited cannot come from the 5A written
    // during the pause.
    NamedChild<QToolButton>(&m, "pauseButton")->click();
    w.pty.Write("\x5B");
    EXPECT_TRUE(w.WaitShown("5B"));
}

TEST(PortControl, VanishedPtyIsReportedOnceAndThePortCloses) {
    PortWindow w;
    MainWindow& m = w.Main();
    ASSERT_TRUE(w.OpenPty());
    // Closing the master end hangs up the slave, which is how the open port sees its device
    // disappear.
    w.pty.CloseMaster();
    ASSERT_TRUE(w.app.WaitFor([&] { return !w.app.messages.shown.empty(); }, 1000));
    EXPECT_FALSE(w.Connected());
    ExpectPortElements(m, false);
    // The extra time gives a repeated report the chance to appear before the count is checked.
    w.app.Spin(500);
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].caption, "Port");
    EXPECT_NE(w.app.messages.shown[0].text.find(w.pty.SlavePath()), std::string::npos);
}

TEST(PortControl, VanishedDeviceCanBeOpenedAgainOnceBack) {
    auto line = std::make_shared<testsupport::FakeLine>();
    PortWindow w({}, line->Factory());
    MainWindow& m = w.Main();
    for (int loss = 1; loss <= 2; ++loss) {
        SCOPED_TRACE(loss);
        ASSERT_TRUE(w.Open("LOOPBACK")); // every name opens the fake
        line->Feed(std::string("\x11\x22", 2));
        EXPECT_TRUE(w.WaitShown("11 22"));
        line->SetLost();
        // Messages add up over the passes, so the expected count equals the number of the loss: 1,
        // then 2.
        ASSERT_TRUE(
            w.app.WaitFor([&] { return w.app.messages.shown.size() == size_t(loss); }, 1000));
        EXPECT_FALSE(w.Connected());
        ExpectPortElements(m, false);
        w.app.Spin(300);
        EXPECT_EQ(w.app.messages.shown.size(), size_t(loss));
        // Without an empty view, the second pass would find "11 22" left over from the first.
        m.receiveView->Clear();
    }
    // One opening per pass: the window does not reopen a lost device by itself.
    EXPECT_EQ(line->opens, 2);
}

// A write the device does not take (its far end reads nothing) must not keep the program from
// ending: the window going away closes the port, which cuts the write short. Without that the
// destruction below would wait for the write for ever (no write time-out).
TEST(PortControl, ClosingTheWindowEndsAWriteTheDeviceDoesNotTake) {
    // Held by pointer so that the test decides when the window is destroyed.
    auto window = std::make_unique<PortWindow>();
    Settings.WriteTotalMultiplier = 0;
    Settings.WriteTotalConstant = 0;
    ASSERT_TRUE(window->OpenPty());
    MainWindow& main = window->Main();
    Settings.AsciiSend = 1;
    main.ApplyViewState();
    // With nobody reading the master end, 200000 characters are far more than a pseudo-terminal
    // buffers, so the write blocks.
    main.Windows.sendWindow->sendEditor->setPlainText(QString(200000, 'A'));
    testsupport::NamedChild<QToolButton>(main.Windows.sendWindow, "sendLineButton")->click();
    // An empty queue shows that the text has been taken out for sending.
    ASSERT_TRUE(window->app.WaitFor([&] { return main.Engine->Queue().Size() == 0; }));
    window->app.Spin(100); // the send thread is now inside the write
    // The reference to the main window dangles from here on. Reaching the next line is the result;
    // a failure would show as a hang.
    window.reset();
    SUCCEED();
}
