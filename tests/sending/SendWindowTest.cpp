// The send command of the send window on a real pseudo-terminal: which text leaves in
// hexadecimal and in ASCII mode, what arrives at the far end, and its echo in the receive view.

#include "sending/SendWindow.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;
using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

struct SendCase {
    const char* name;
    bool ascii;
    const char* editor;  // lines separated by '\n'
    int selectFrom;      // -1: no selection
    int selectLength;    // the caret ends at selectFrom + selectLength
    int caret;           // used without a selection
    std::string arrives; // bytes at the far end
    std::string echo;    // the echo line's data in the receive view
};

// The echo shows the text as it was sent: hex pairs, or the characters with the escapes undone.
const std::vector<SendCase> kCases = {
    {"hex caret line", false, "01 02\n0a 0b 0c\nFF", -1, 0, 7, "\x0A\x0B\x0C", "0A 0B 0C"},
    // A selection over two lines with the caret on the second: only that line leaves.
    {"hex ignores selection", false, "01 02\n0A0B", 0, 8, 0, "\x0A\x0B", "0A 0B"},
    {"ascii caret line with escapes", true, "first\nhi\\r\\n", -1, 0, 7, "hi\r\n", "hi"},
    // The selection leaves whole, inner breaks as CR, the trailing CR dropped.
    {"ascii selection", true, "AB\nCD\nEF", 0, 6, 0, "AB\rCD", "AB"},
};

} // namespace

TEST(SendWindow, SendCommandSendsTheCaretLineOrTheAsciiSelection) {
    PortWindow w;
    MainWindow& m = w.Main();
    SendWindow* send = m.Windows.sendWindow;
    auto* sendLineButton = NamedChild<QToolButton>(send, "sendLineButton");
    ASSERT_TRUE(w.OpenPty());
    for (const SendCase& c : kCases) {
        SCOPED_TRACE(c.name);
        if (bool(Settings.AsciiSend) != c.ascii)
            send->asciiSendButton->click();
        EXPECT_EQ(send->asciiSendButton->isChecked(), c.ascii);
        EXPECT_EQ(NamedChild<QAction>(&m, "asciiSendAction")->isChecked(), c.ascii);
        m.receiveView->Clear();
        send->sendEditor->setPlainText(c.editor);
        if (c.selectFrom >= 0)
            send->sendEditor->Select(c.selectFrom, c.selectLength);
        else
            send->sendEditor->SetCaretPosition(c.caret);
        sendLineButton->click();
        EXPECT_EQ(w.pty.Read(c.arrives.size(), 2000ms), c.arrives);
        EXPECT_EQ(w.pty.Read(1, 100ms), "") << "more than the text left";
        EXPECT_TRUE(w.WaitShown(c.echo));
    }
    EXPECT_TRUE(w.app.messages.shown.empty());
}

// A command of the send bar that fails is shown in the error report and the window goes on: the
// next click runs the command again.
TEST(SendWindow, AFailingSendBarCommandIsReportedAndTheWindowGoesOn) {
    PortWindow w;
    SendWindow* send = w.Main().Windows.sendWindow;
    const std::pair<QToolButton*, std::function<void()>*> commands[] = {
        {NamedChild<QToolButton>(send, "sendLineButton"), &send->OnSendCursorLine},
        {send->periodicSendButton, &send->OnPeriodicSettings},
        {send->triggerSendButton, &send->OnTriggerSettings},
        {send->asciiSendButton, &send->OnAsciiSwitch},
    };
    for (const auto& [button, command] : commands) {
        SCOPED_TRACE(button->objectName().toStdString());
        int runs = 0;
        *command = [&runs] {
            ++runs;
            throw std::runtime_error("the command failed");
        };
        w.app.messages.shown.clear();
        button->click();
        button->click();
        EXPECT_EQ(runs, 2);
        ASSERT_EQ(w.app.messages.shown.size(), 2u);
        EXPECT_EQ(w.app.messages.shown[0].text, "the command failed");
    }
}
