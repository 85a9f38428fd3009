// The check-style buttons and menu items run their command however their state changes: a click,
// the accessibility "toggle" action a screen reader or a switch device uses, or a program setting
// the state. Whatever way, the setting changes and every control that shows it follows.

#include "engine/Connection.h"
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/FilterDialog.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using testsupport::AppHarness;
using testsupport::NamedChild;

namespace {

enum class Way { Click, Key, Accessibility, State };

const char* Name(Way way) {
    switch (way) {
    case Way::Click:
        return "click";
    case Way::Key:
        return "space key";
    case Way::Accessibility:
        return "accessibility toggle";
    case Way::State:
        return "state set by a program";
    }
    return "";
}

void Toggle(QToolButton* button, Way way) {
    switch (way) {
    case Way::Click:
        button->click();
        break;
    case Way::Key:
        QTest::keyClick(button, Qt::Key_Space);
        break;
    case Way::Accessibility: {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        break;
    }
    case Way::State:
        button->setChecked(!button->isChecked());
        break;
    }
}

void Toggle(QAction* item, Way way) {
    if (way == Way::Click || way == Way::Key)
        item->trigger();
    else
        item->setChecked(!item->isChecked());
}

// A switch: the setting flips, and the button and the menu item that show it follow.
struct SwitchCase {
    const char* what;
    QToolButton* button;
    QAction* item;
    std::function<bool()> setting;
    std::function<bool()> engine; // what the engine does with it; always the setting when empty
};

TEST(CheckControls, EverySwitchRunsItsCommandHoweverItsStateChanges) {
    AppHarness app;
    MainWindow& m = *app.main;
    engine::Connection& comm = m.Engine->Link();
    const std::vector<SwitchCase> cases = {
        {"Pause", NamedChild<QToolButton>(&m, "pauseButton"),
         NamedChild<QAction>(&m, "pauseAction"), [&] { return m.Paused(); },
         [&] { return comm.Monitoring.load() == 0; }},
        {"ASCII Receive", NamedChild<QToolButton>(&m, "asciiReceiveButton"),
         NamedChild<QAction>(&m, "asciiReceiveAction"), [] { return Settings.AsciiReceive == 1; },
         [&] { return comm.HexReceive.load() == 0; }},
        {"ASCII Send", m.Windows.sendWindow->asciiSendButton,
         NamedChild<QAction>(&m, "asciiSendAction"), [] { return Settings.AsciiSend == 1; },
         [&] { return comm.HexSend.load() == 0; }},
        {"Display Sending Message",
         NamedChild<QToolButton>(&m, "showSendingButton"),
         NamedChild<QAction>(&m, "showSendingAction"),
         [] { return Settings.ShowSending == 1; },
         {}},
        {"Word Wrap", NamedChild<QToolButton>(&m, "wordWrapButton"),
         NamedChild<QAction>(&m, "wordWrapAction"), [] { return Settings.WordWrap == 1; },
         [&] { return m.receiveView->WordWrap(); }},
        {"Show Time",
         nullptr,
         NamedChild<QAction>(&m, "showTimeAction"),
         [] { return Settings.ShowTime == 1; },
         {}},
        {"Show RxTx",
         nullptr,
         NamedChild<QAction>(&m, "displayShowRxTxAction"),
         [] { return Settings.ShowRxTx == 1; },
         {}},
        {"Send Window", nullptr, NamedChild<QAction>(&m, "sendWindowAction"),
         [] { return Settings.SendWindowVisible == 1; },
         [&] { return m.Windows.sendWindow->isVisibleTo(&m); }},
    };
    for (const SwitchCase& c : cases) {
        for (Way way : {Way::Click, Way::Key, Way::Accessibility, Way::State}) {
            if (!c.button && (way == Way::Key || way == Way::Accessibility))
                continue;
            SCOPED_TRACE(std::string(c.what) + ", " + Name(way));
            const bool before = c.setting();
            if (c.button)
                Toggle(c.button, way);
            else
                Toggle(c.item, way);
            EXPECT_NE(c.setting(), before) << "the command did not run";
            if (c.engine) {
                EXPECT_EQ(c.engine(), c.setting());
            }
            if (c.button) {
                EXPECT_EQ(c.button->isChecked(), c.setting());
            }
            EXPECT_EQ(c.item->isChecked(), c.setting());
        }
    }
}

// A check button that only opens the place where its setting is changed: whatever way it is
// pressed, the dialog shows and the button goes back to showing the setting.
TEST(CheckControls, ButtonsThatOpenTheirSettingsShowTheSettingAgain) {
    AppHarness app;
    MainWindow& m = *app.main;
    struct Case {
        const char* what;
        QToolButton* button;
        QWidget* dialog;
    };
    const Case cases[] = {
        {"Filter Settings", NamedChild<QToolButton>(&m, "filterSettingsButton"),
         m.Windows.filterDialog},
        {"Period To Send", m.Windows.sendWindow->periodicSendButton, m.Windows.timingDialog},
        {"Trigger Send", m.Windows.sendWindow->triggerSendButton, m.Windows.timingDialog},
    };
    for (const Case& c : cases) {
        for (Way way : {Way::Click, Way::Key, Way::Accessibility, Way::State}) {
            SCOPED_TRACE(std::string(c.what) + ", " + Name(way));
            c.dialog->hide();
            Toggle(c.button, way);
            EXPECT_TRUE(c.dialog->isVisible());
            EXPECT_FALSE(c.button->isChecked());
        }
    }
}

// Every check button is reached from the keyboard alone: Ctrl+Tab leaves an editor (where Tab
// types a tab), Tab goes from control to control, and the round comes back to where it began.
TEST(CheckControls, TheKeyboardReachesEveryCheckButton) {
    AppHarness app;
    MainWindow& m = *app.main;
    // DTR and RTS take commands while a port is open.
    m.portList->setCurrentIndex(m.portList->findText("LOOPBACK"));
    app.ClickStart();
    ASSERT_TRUE(NamedChild<QToolButton>(&m, "dtrButton")->isEnabled());
    m.activateWindow();
    ASSERT_TRUE(app.WaitFor([&] { return QApplication::activeWindow() == &m; }));
    m.receiveView->setFocus();
    ASSERT_TRUE(app.WaitFor([&] { return QApplication::focusWidget() == m.receiveView; }));

    std::set<QWidget*> reached;
    for (int step = 0; step < 300; ++step) {
        QWidget* at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        if (step > 0 && at == m.receiveView)
            break;
        reached.insert(at);
        const bool editor = qobject_cast<views::RichEdit*>(at) != nullptr ||
                            qobject_cast<views::TrafficView*>(at) != nullptr;
        QTest::keyClick(at, Qt::Key_Tab, editor ? Qt::ControlModifier : Qt::NoModifier);
    }
    ASSERT_EQ(QApplication::focusWidget(), m.receiveView) << "the Tab round does not come back";
    SendWindow& send = *m.Windows.sendWindow;
    for (QToolButton* button :
         {NamedChild<QToolButton>(&m, "pauseButton"), NamedChild<QToolButton>(&m, "dtrButton"),
          NamedChild<QToolButton>(&m, "rtsButton"),
          NamedChild<QToolButton>(&m, "showSendingButton"),
          NamedChild<QToolButton>(&m, "wordWrapButton"),
          NamedChild<QToolButton>(&m, "filterSettingsButton"),
          NamedChild<QToolButton>(&m, "asciiReceiveButton"), send.periodicSendButton,
          send.triggerSendButton, send.asciiSendButton}) {
        EXPECT_TRUE(reached.count(button)) << button->accessibleName().toStdString();
    }
    // Shift goes back the way it came.
    QTest::keyClick(m.receiveView, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* before = QApplication::focusWidget();
    ASSERT_NE(before, m.receiveView);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m.receiveView);
}

} // namespace
