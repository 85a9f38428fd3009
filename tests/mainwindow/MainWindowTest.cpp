// The main window and the send window as a user meets them: every menu, toolbar control, list
// and status panel with its caption, hint, shortcut, kind and visibility, in order.

#include "mainwindow/MainWindow.h"
#include "app/AppWindows.h"
#include "mainwindow/ColourButton.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "sending/SendWindow.h"
#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/NamedChild.h"
#include "support/TempDataHome.h"
#include "tools/DockTitlePanel.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct MenuEntry {
    const char* name; // "-" for a separator
    const char* caption;
    const char* shortcut = "";
    bool hidden = false;
    bool checkable = false;
};

struct MenuCase {
    const char* menu;
    const char* title;
    std::vector<MenuEntry> entries;
};

const MenuEntry kSep{"-", ""};

const std::vector<MenuCase> kMenus = {
    {"MenuFile",
     "File",
     {{"openReceiveLogAction", "Open Receiving  Message"},
      {"saveReceiveLogAction", "Save Receiving  Message", "Ctrl+S"},
      kSep,
      {"openSendLogAction", "Open Sending Message"},
      {"saveSendLogAction", "Save Sending Message"},
      kSep,
      {"printAction", "Print"},
      {"printPreviewAction", "Print Preview"},
      kSep,
      {"MenuExit", "Exit"}}},
    {"MenuEdit",
     "Edit",
     {{"MenuUndo", "Undo     Ctrl+Z"},
      kSep,
      {"MenuCut", "Cut      Ctrl+X"},
      {"MenuCopy", "Copy     Ctrl+C"},
      {"MenuPaste", "Paste    Ctrl+V"},
      kSep,
      {"MenuSelectAll", "Select All"},
      kSep,
      {"F1", "Find", "Ctrl+F"},
      {"N25", "Find Next ", "F3"}}},
    {"MenuView",
     "View",
     {{"N29", "Show Time", "", false, true},
      {"ShowRxTx2", "Show RxTx", "", false, true},
      {"N49", "Word Wrap", "", false, true},
      {"N30", "Show Sending", "", false, true},
      {"N38", "Filter Settings", "", true, true},
      kSep,
      {"N8", "Send Window", "F8", false, true},
      {"N12", "Find Window", "", false, true},
      kSep,
      {"N51", "Color Settings"}}},
    {"MenuTools",
     "Tools ",
     {{"N33", "Open Port"},
      {"MenuReconnect", "Reconnect automatically", "", false, true},
      {"N37", "Pause Monitoring", "", false, true},
      {"N36", "Send Data", "F5"},
      kSep,
      {"N40", "ASCII Receive", "", false, true},
      {"N41", "ASCII Send", "", false, true},
      kSep,
      {"N44", "Loop To Send", "", true, true},
      {"N45", "Trigger Send", "", true, true},
      {"-", "", "", true},
      {"N39", "Auto Save"},
      {"N43", "HexDecBin Converter", "", true},
      {"ASCII1", "ASCII Table"},
      {"MenuItem3", "FlowControl"},
      {"MenuItem4", "Check DCB and Timeouts"}}},
    {"MenuWindow",
     "Window",
     {{"N48", "Center"},
      {"N50", "Top"},
      {"N55", "Bottom"},
      {"N53", "Left"},
      {"N54", "Right"},
      kSep,
      {"N59", "Always On Top", "", false, true}}},
    {"MenuHelp",
     "Help ",
     {{"N57", "Help Online", "F1"},
      kSep,
      {"N46", "Check For Updates"},
      {"N52", "Online Support"},
      {"N65", "Feedback"},
      kSep,
      {"N56", "About"}}},
    {"editMenu",
     "",
     {{"PopupCut", "Cut     Ctrl+X"},
      {"PopupCopy", "Copy    Ctrl+C"},
      {"PopupPaste", "Paste   Ctrl+V"},
      kSep,
      {"hexToDecBinAction", "Hex To Dec Bin"},
      {"hexToCharAction", "Hex To Char"},
      {"charToHexAction", "Char To Hex"}}},
    {"PopupMenu2",
     "",
     {{"showtime1", "Show Time", "", false, true},
      {"showRxTx1", "Show RxTx", "", false, true},
      kSep,
      {"MenuItem2", "Terminal", "", false, true}}},
};

struct BarEntry {
    const char* name; // a separator's name is empty unless the window refers to it
    const char* hint;
    bool check = false;
    bool hidden = false;
    bool separator = false;
};

const BarEntry kBarSep{"", "", false, false, true};

class MainFormTest : public ::testing::Test {
protected:
    testsupport::WithGuiApp app_;
    testsupport::TempDataHome home_;
    testsupport::MessageRecorder messages_;
    std::unique_ptr<MainWindow> form = CreateWindows();

    // The controls of a toolbar in order, with separators, as name/hint/check/hidden rows.
    static void ExpectBar(QToolBar* bar, const std::vector<BarEntry>& expected) {
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> actions = bar->actions();
        ASSERT_EQ(actions.size(), qsizetype(expected.size())) << bar->objectName().toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            const BarEntry& want = expected[i];
            QAction* action = actions[qsizetype(i)];
            SCOPED_TRACE(bar->objectName().toStdString() + " #" + std::to_string(i) + " " +
                         want.name);
            EXPECT_EQ(action->isVisible(), !want.hidden);
            if (want.separator) {
                EXPECT_TRUE(action->isSeparator());
                EXPECT_EQ(action->objectName(), want.name);
                continue;
            }
            QWidget* control = bar->widgetForAction(action);
            ASSERT_NE(control, nullptr);
            EXPECT_EQ(control->objectName(), want.name);
            EXPECT_EQ(control->toolTip(), want.hint);
            if (auto* button = qobject_cast<QToolButton*>(control)) {
                EXPECT_EQ(button->isCheckable(), want.check);
                // Screen readers name a button by its caption, or else by its accessible name.
                EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty());
            }
        }
    }
};

TEST_F(MainFormTest, WindowHasItsNameTitleAndViews) {
    EXPECT_EQ(form->objectName(), "mainWindow");
    EXPECT_EQ(form->windowTitle(), "Kestrova Ombrixa");
    ASSERT_NE(form->findChild<platform::TrafficView*>("RichShow"), nullptr);
    EXPECT_EQ(form->RichShow->accessibleName(), "Receive view");
    EXPECT_FALSE(form->RichShow->WordWrap());
    EXPECT_EQ(form->centralWidget(), form->Panel1);
    EXPECT_EQ(form->RichShow->parentWidget(), form->Panel1);
    EXPECT_EQ(form->ReceBar->parentWidget(), form->Panel1);
    ASSERT_EQ(form->findChild<QLineEdit*>("Edit1"), form->Edit1);
    EXPECT_TRUE(form->Edit1->isHidden());
    EXPECT_EQ(form->StatusBarMY1->Timer1->interval(), 100);
    EXPECT_TRUE(form->StatusBarMY1->Timer1->isActive());
}

TEST_F(MainFormTest, MenusHaveTheirItemsInOrder) {
    for (const MenuCase& c : kMenus) {
        SCOPED_TRACE(c.menu);
        auto* menu = form->findChild<QMenu*>(c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->title(), c.title);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), qsizetype(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const MenuEntry& want = c.entries[i];
            QAction* item = actions[qsizetype(i)];
            SCOPED_TRACE(std::to_string(i) + " " + want.caption);
            EXPECT_EQ(item->isVisible(), !want.hidden);
            if (std::string(want.name) == "-") {
                EXPECT_TRUE(item->isSeparator());
                continue;
            }
            EXPECT_EQ(form->findChild<QAction*>(want.name), item);
            EXPECT_EQ(item->text(), want.caption);
            EXPECT_EQ(item->shortcut(), QKeySequence(want.shortcut));
            EXPECT_EQ(item->isCheckable(), want.checkable);
        }
    }
    // The main menu bar holds the six menus in this order.
    QStringList titles;
    for (QAction* a : form->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "View", "Tools ", "Window", "Help "}));
}

TEST_F(MainFormTest, ToolBarsHaveTheirControlsInOrder) {
    ExpectBar(form->ToolBar1, {{"ToolButton25", "Open"},
                               {"ToolButton18", "Save"},
                               kBarSep,
                               {"startButton", "Start"},
                               {"ToolButton2", "Pause", true},
                               kBarSep,
                               {"CBoxPort", "Port"},
                               {"CBoxBaudRate", "Baud rate"},
                               {"CBoxParityBits", "Parity"},
                               {"CBoxDataBits", "Data bits"},
                               {"CBoxStopBits", "Stop bits"},
                               kBarSep,
                               {"ToolButton28", "DTR", true},
                               {"ToolButton29", "RTS", true},
                               kBarSep,
                               {"ToolButton10", "Send Window"},
                               {"ToolButton11", "Search Window"},
                               kBarSep,
                               {"ToolButton16", "HexDecBin Converter"},
                               {"TIColorButton1", "Color Setting"},
                               {"SpeedButton1", ""}});
    ExpectBar(form->ReceBar, {kBarSep,
                              {"ToolButton14", "Display Time"},
                              {"ToolButton15", "Display Sending Message", true},
                              {"ToolButton5", "Display Receiving Message", true, true},
                              kBarSep,
                              {"ToolButton22", "Word Wrap", true},
                              kBarSep,
                              {"ToolButton17", "Filter Settings", true},
                              {"ReadOutTime", "Set TimeOuts"},
                              kBarSep,
                              {"ToolButton12", "Auto Clear Lines"},
                              {"ToolButton26", "ASCII Receive", true},
                              kBarSep,
                              {"ToolButton21", "Clear Screen"}});
    EXPECT_EQ(form->ToolButton14->menu(), form->PopupMenu2);
    EXPECT_EQ(form->ToolButton14->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(form->SpeedButton1->arrowType(), Qt::DownArrow);

    SendWindow send;
    EXPECT_EQ(send.objectName(), "sendWindow");
    EXPECT_EQ(send.windowTitle(), "Send");
    EXPECT_EQ(send.sendEditor->accessibleName(), "Send editor");
    ExpectBar(testsupport::NamedChild<QToolBar>(&send, "sendToolBar"),
              {kBarSep,
               {"sendLineButton", "Send cursor line or selected text(F5)"},
               kBarSep,
               {"periodicSendButton", "Period To Send", true},
               {"triggerSendButton", "Trigger Send", true},
               kBarSep,
               {"checksumButton", "Checksum"},
               kBarSep,
               {"asciiSendButton", "ASCII Send", true}});
    auto* checksumButton = testsupport::NamedChild<QToolButton>(&send, "checksumButton");
    EXPECT_EQ(checksumButton->text(), "Checksum");
    EXPECT_EQ(checksumButton->menu(), testsupport::NamedChild<QMenu>(&send, "checksumMenu"));
}

TEST_F(MainFormTest, ChecksumMenuListsTheKindsAsOneRadioGroup) {
    SendWindow send;
    const char* const expected[] = {"SUM (CS8)",
                                    "SUM - LH",
                                    "SUM - HL",
                                    "XOR (BCC8)",
                                    "-",
                                    "Modbus -CRC16",
                                    "Modbus -LRC8",
                                    "ANSI  - CRC16",
                                    "CCITT - CRC16",
                                    "CCITT - CRC8",
                                    "-",
                                    "Hex(\\r\\n 0D 0A)",
                                    "Char(\\r\\n CR LF)"};
    const char* const names[] = {"sumAction",        "sumLowHighAction", "sumHighLowAction",
                                 "xorAction",        "crcSeparator",     "modbusCrc16Action",
                                 "modbusLrc8Action", "ansiCrc16Action",  "ccittCrc16Action",
                                 "ccittCrc8Action",  "lineEndSeparator", "hexLineEndAction",
                                 "charLineEndAction"};
    const QList<QAction*> items = testsupport::NamedChild<QMenu>(&send, "checksumMenu")->actions();
    ASSERT_EQ(items.size(), 13);
    const auto* group = testsupport::NamedChild<QActionGroup>(&send, "checksumKindGroup");
    for (int kind = 0; kind < 13; ++kind) {
        QAction* item = items[kind];
        SCOPED_TRACE(kind);
        EXPECT_EQ(item->objectName(), names[kind]);
        if (std::string(expected[kind]) == "-") {
            EXPECT_TRUE(item->isSeparator());
            continue;
        }
        EXPECT_EQ(item->text(), expected[kind]);
        EXPECT_EQ(item->actionGroup(), group);
    }
    EXPECT_TRUE(items[0]->isChecked());
    items[8]->trigger();
    EXPECT_TRUE(items[8]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
}

TEST_F(MainFormTest, ListsOfferTheLineSettingsAndCannotBeTypedInto) {
    struct ListCase {
        QComboBox* list;
        const char* accessibleName;
        int width;
        QStringList items;
        const char* initial;
    };
    const ListCase lists[] = {
        {form->CBoxPort, "Port", 59, {}, ""},
        {form->CBoxBaudRate,
         "Baud rate",
         58,
         {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
          "56000", "57600", "115200", "128000", "256000"},
         "9600"},
        {form->CBoxParityBits, "Parity", 50, {"None", "Odd", "Even", "Mark", "Space"}, "None"},
        {form->CBoxDataBits, "Data bits", 30, {"5", "6", "7", "8"}, "8"},
        {form->CBoxStopBits, "Stop bits", 41, {"1", "1.5", "2"}, "1"},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.accessibleName);
        EXPECT_FALSE(c.list->isEditable());
        EXPECT_EQ(c.list->accessibleName(), c.accessibleName);
        EXPECT_GE(c.list->minimumWidth(), c.width);
        QStringList items;
        for (int i = 0; i < c.list->count(); ++i)
            items << c.list->itemText(i);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(c.list->currentText(), c.initial);
    }
}

TEST_F(MainFormTest, StatusBarShowsSixPanelsAndFiveDarkLamps) {
    ASSERT_EQ(form->statusBar(), form->StatusBarMY1);
    EXPECT_EQ(form->StatusBarMY1->objectName(), "StatusBarMY1");
    const int widths[6] = {110, 100, 100, 200, 100, 50};
    const char* texts[6] = {"F1 for help", "TX: 65536", "RX: 65536", "  ", "", ""};
    for (int i = 0; i < 6; ++i) {
        QLabel* panel = form->StatusBarMY1->Panels[i];
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->parentWidget(), form->StatusBarMY1);
        EXPECT_EQ(panel->sizeHint().width(), widths[i]) << i;
        EXPECT_EQ(panel->maximumWidth(), widths[i]) << i;
        EXPECT_EQ(panel->text(), texts[i]) << i;
    }
    EXPECT_EQ(form->StatusBarMY1->Panels[4]->frameShape(), QFrame::NoFrame);

    QStringList lamps;
    for (QLabel* lamp :
         {form->StatusBarMY1->LampDTR, form->StatusBarMY1->LampRTS, form->StatusBarMY1->LampDSR,
          form->StatusBarMY1->LampCTS, form->StatusBarMY1->LampRLSD}) {
        lamps << lamp->text();
        EXPECT_FALSE(lamp->isEnabled()) << lamp->text().toStdString();
    }
    EXPECT_EQ(lamps, QStringList({"DTR", "RTS", "DSR", "CTS", "RLSD"}));
    // Left to right in this order.
    EXPECT_LT(form->StatusBarMY1->LampDTR->x(), form->StatusBarMY1->LampRTS->x());
    EXPECT_LT(form->StatusBarMY1->LampCTS->x(), form->StatusBarMY1->LampRLSD->x());
}

TEST_F(MainFormTest, StartLooksDifferentWhileThePortIsOpen) {
    const auto look = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage closed = look(form->startButton->icon());
    form->ShowStartImage(true);
    const QImage open = look(form->startButton->icon());
    EXPECT_NE(closed, open);
    EXPECT_EQ(look(form->N33->icon()), open);
    form->ShowStartImage(false);
    EXPECT_EQ(look(form->startButton->icon()), closed);
    EXPECT_EQ(look(form->N33->icon()), closed);
}

TEST_F(MainFormTest, ColourButtonShowsItsColour) {
    form->TIColorButton1->SetButtonColor(Qt::red);
    EXPECT_EQ(form->TIColorButton1->ButtonColor(), QColor(Qt::red));
    const QImage swatch = form->TIColorButton1->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(MainFormTest, EditCommandsActOnTheFocusedEditor) {
    SendWindow& send = *form->Windows.sendWindow;
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return form->isActiveWindow(); }));

    form->RichShow->setPlainText("received");
    send.sendEditor->setFocus();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return send.sendEditor->hasFocus(); }));
    // Typed: what the program inserts is not undone.
    for (const char* key : {"t", "y", "p", "e", "d"}) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(send.sendEditor, &typed);
    }

    form->MenuSelectAll->trigger();
    EXPECT_EQ(send.sendEditor->textCursor().selectedText(), "typed");
    form->MenuUndo->trigger();
    EXPECT_EQ(send.sendEditor->toPlainText(), "");
    EXPECT_EQ(form->RichShow->toPlainText(), "received");
}

TEST_F(MainFormTest, WindowMenuPlacesTheWindow) {
    form->show();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int w = screen.width(), h = screen.height();
    struct Place {
        QAction* item;
        QRect client;
    };
    const Place places[] = {
        {form->N48, {250, 100, 600, 400}}, {form->N50, {0, 0, w, h / 2}},
        {form->N55, {0, h / 2, w, h / 2}}, {form->N53, {0, 0, w / 2, h}},
        {form->N54, {w / 2, 0, w / 2, h}},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.item->text().toStdString());
        form->showMaximized();
        p.item->trigger();
        EXPECT_FALSE(form->isMaximized());
        EXPECT_EQ(form->size(), p.client.size());
        EXPECT_EQ(form->pos(), p.client.topLeft());
    }
}

// "Always On Top" puts the window above other programs' windows and takes it down again; the
// window stays shown either way.
TEST_F(MainFormTest, AlwaysOnTopFollowsItsMark) {
    form->show();
    EXPECT_FALSE(form->N59->isChecked());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (bool on : {true, false}) {
        form->N59->trigger();
        EXPECT_EQ(form->N59->isChecked(), on);
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_TRUE(form->isVisible());
    }
}

// A right click on the toolbar, the menu bar or a dock's title offers no menu of Qt's own (it
// would hide bars and windows behind the settings' back).
TEST_F(MainFormTest, BarsAndDockTitlesOfferNoContextMenu) {
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->createPopupMenu(), nullptr);
    SendWindow& send = *form->Windows.sendWindow;
    QWidget* const targets[] = {form->ToolBar1, form->menuBar(), form->ReceBar, send.sendTitlePanel,
                                form->statusBar()};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        const QPoint at(5, target->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

} // namespace
