// The main window and the send window as a user meets them: every menu, toolbar control, list
// and status panel with its caption, hint, shortcut, kind and visibility, in order.

#include "mainwindow/MainWindow.h"
#include "app/AppWindows.h"
#include "mainwindow/ColourButton.h"
#include "mainwindow/MainStatusBar.h"
#include "sending/SendWindow.h"
#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/NamedChild.h"
#include "support/TempDataHome.h"
#include "views/DockTitlePanel.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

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
    {"fileMenu",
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
      {"exitAction", "Exit"}}},
    {"mainEditMenu",
     "Edit",
     {{"undoAction", "Undo     Ctrl+Z"},
      kSep,
      {"cutAction", "Cut      Ctrl+X"},
      {"copyAction", "Copy     Ctrl+C"},
      {"pasteAction", "Paste    Ctrl+V"},
      kSep,
      {"selectAllAction", "Select All"},
      kSep,
      {"findAction", "Find", "Ctrl+F"},
      {"findNextAction", "Find Next ", "F3"}}},
    {"viewMenu",
     "View",
     {{"showTimeAction", "Show Time", "", false, true},
      {"showRxTxAction", "Show RxTx", "", false, true},
      {"wordWrapAction", "Word Wrap", "", false, true},
      {"showSendingAction", "Show Sending", "", false, true},
      {"filterSettingsAction", "Filter Settings", "", true, true},
      kSep,
      {"sendWindowAction", "Send Window", "F8", false, true},
      {"findWindowAction", "Find Window", "", false, true},
      kSep,
      {"colourSettingsAction", "Color Settings"}}},
    {"toolsMenu",
     "Tools ",
     {{"togglePortAction", "Open Port"},
      {"reconnectAction", "Reconnect automatically", "", false, true},
      {"listenAction", "Listen on Two Ports..."},
      {"passThroughAction", "Pass-through..."},
      {"pauseAction", "Pause Monitoring", "", false, true},
      {"sendDataAction", "Send Data", "F5"},
      kSep,
      {"asciiReceiveAction", "ASCII Receive", "", false, true},
      {"asciiSendAction", "ASCII Send", "", false, true},
      kSep,
      {"loopToSendAction", "Loop To Send", "", true, true},
      {"triggerSendAction", "Trigger Send", "", true, true},
      {"-", "", "", true},
      {"autoSaveAction", "Auto Save"},
      {"converterAction", "HexDecBin Converter", "", true},
      {"asciiTableAction", "ASCII Table"},
      {"flowControlAction", "FlowControl"},
      {"driverReportAction", "Check DCB and Timeouts"}}},
    {"windowMenu",
     "Window",
     {{"centreAction", "Center"},
      {"topHalfAction", "Top"},
      {"bottomHalfAction", "Bottom"},
      {"leftHalfAction", "Left"},
      {"rightHalfAction", "Right"},
      kSep,
      {"alwaysOnTopAction", "Always On Top", "", false, true}}},
    {"helpMenu",
     "Help ",
     {{"helpOnlineAction", "Help Online", "F1"},
      kSep,
      {"checkUpdatesAction", "Check For Updates"},
      {"onlineSupportAction", "Online Support"},
      {"feedbackAction", "Feedback"},
      kSep,
      {"aboutAction", "About"}}},
    {"editMenu",
     "",
     {{"popupCutAction", "Cut     Ctrl+X"},
      {"popupCopyAction", "Copy    Ctrl+C"},
      {"popupPasteAction", "Paste   Ctrl+V"},
      kSep,
      {"hexToDecBinAction", "Hex To Dec Bin"},
      {"hexToCharAction", "Hex To Char"},
      {"charToHexAction", "Char To Hex"}}},
    {"displayTimeMenu",
     "",
     {{"displayShowTimeAction", "Show Time", "", false, true},
      {"displayShowRxTxAction", "Show RxTx", "", false, true},
      kSep,
      {"displayTerminalAction", "Terminal", "", false, true}}},
};

struct BarEntry {
    const char* name; // a separator's name is empty unless the window refers to it
    const char* hint;
    bool check = false;
    bool hidden = false;
    bool separator = false;
};

const BarEntry kBarSep{"", "", false, false, true};

class MainWindowTest : public ::testing::Test {
protected:
    testsupport::WithGuiApp app_;
    testsupport::TempDataHome home_;
    testsupport::MessageRecorder messages_;
    std::unique_ptr<MainWindow> form = CreateWindows();

    // A control of the main window, found by its object name.
    template <typename T> T* Named(const char* name) const {
        return testsupport::NamedChild<T>(form.get(), name);
    }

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

TEST_F(MainWindowTest, WindowHasItsNameTitleAndViews) {
    EXPECT_EQ(form->objectName(), "mainWindow");
    EXPECT_EQ(form->windowTitle(), "Kestrova Ombrixa");
    ASSERT_NE(form->findChild<views::TrafficView*>("receiveView"), nullptr);
    EXPECT_EQ(form->receiveView->accessibleName(), "Receive view");
    EXPECT_FALSE(form->receiveView->WordWrap());
    EXPECT_EQ(form->centralWidget(), Named<QWidget>("receivePanel"));
    EXPECT_EQ(form->receiveView->parentWidget(), Named<QWidget>("receivePanel"));
    EXPECT_EQ(Named<QToolBar>("receiveToolBar")->parentWidget(), Named<QWidget>("receivePanel"));
    // The hidden line edit is the first one a search of the window finds.
    auto* hidden = Named<QLineEdit>("firstFoundEdit");
    ASSERT_EQ(form->findChild<QLineEdit*>(), hidden);
    EXPECT_EQ(hidden->parentWidget(), form.get());
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(Named<MainStatusBar>("mainStatusBar")->statusTimer->interval(), 100);
    EXPECT_TRUE(Named<MainStatusBar>("mainStatusBar")->statusTimer->isActive());
}

TEST_F(MainWindowTest, MenusHaveTheirItemsInOrder) {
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

TEST_F(MainWindowTest, ToolBarsHaveTheirControlsInOrder) {
    ExpectBar(Named<QToolBar>("mainToolBar"), {{"openReceiveLogButton", "Open"},
                                               {"saveReceiveLogButton", "Save"},
                                               kBarSep,
                                               {"startButton", "Start"},
                                               {"pauseButton", "Pause", true},
                                               kBarSep,
                                               {"portList", "Port"},
                                               {"baudRateList", "Baud rate"},
                                               {"parityList", "Parity"},
                                               {"dataBitsList", "Data bits"},
                                               {"stopBitsList", "Stop bits"},
                                               kBarSep,
                                               {"dtrButton", "DTR", true},
                                               {"rtsButton", "RTS", true},
                                               kBarSep,
                                               {"sendWindowButton", "Send Window"},
                                               {"searchWindowButton", "Search Window"},
                                               kBarSep,
                                               {"converterButton", "HexDecBin Converter"},
                                               {"textColourButton", "Color Setting"},
                                               {"chooseTextColourButton", ""}});
    ExpectBar(Named<QToolBar>("receiveToolBar"),
              {kBarSep,
               {"displayTimeButton", "Display Time"},
               {"showSendingButton", "Display Sending Message", true},
               {"showReceivingButton", "Display Receiving Message", true, true},
               kBarSep,
               {"wordWrapButton", "Word Wrap", true},
               kBarSep,
               {"filterSettingsButton", "Filter Settings", true},
               {"timeoutsButton", "Set TimeOuts"},
               kBarSep,
               {"autoClearButton", "Auto Clear Lines"},
               {"asciiReceiveButton", "ASCII Receive", true},
               kBarSep,
               {"clearScreenButton", "Clear Screen"}});
    EXPECT_EQ(Named<QToolButton>("displayTimeButton")->menu(), Named<QMenu>("displayTimeMenu"));
    EXPECT_EQ(Named<QToolButton>("displayTimeButton")->popupMode(), QToolButton::InstantPopup);
    EXPECT_EQ(Named<QToolButton>("chooseTextColourButton")->arrowType(), Qt::DownArrow);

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

TEST_F(MainWindowTest, ChecksumMenuListsTheKindsAsOneRadioGroup) {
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

TEST_F(MainWindowTest, ListsOfferTheLineSettingsAndCannotBeTypedInto) {
    struct ListCase {
        QComboBox* list;
        const char* accessibleName;
        int width;
        QStringList items;
        const char* initial;
    };
    const ListCase lists[] = {
        {form->portList, "Port", 59, {}, ""},
        {Named<QComboBox>("baudRateList"),
         "Baud rate",
         58,
         {"Custom", "110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400",
          "56000", "57600", "115200", "128000", "256000"},
         "9600"},
        {Named<QComboBox>("parityList"),
         "Parity",
         50,
         {"None", "Odd", "Even", "Mark", "Space"},
         "None"},
        {Named<QComboBox>("dataBitsList"), "Data bits", 30, {"5", "6", "7", "8"}, "8"},
        {Named<QComboBox>("stopBitsList"), "Stop bits", 41, {"1", "1.5", "2"}, "1"},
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

TEST_F(MainWindowTest, StatusBarShowsSixPanelsAndFiveDarkLamps) {
    auto* bar = qobject_cast<MainStatusBar*>(form->statusBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), "mainStatusBar");
    const int widths[6] = {110, 100, 100, 200, 100, 50};
    const char* texts[6] = {"F1 for help", "TX: 65536", "RX: 65536", "  ", "", ""};
    const char* names[6] = {"backlogPanel", "txPanel",    "rxPanel",
                            "caretPanel",   "sparePanel", "lastSparePanel"};
    for (int i = 0; i < 6; ++i) {
        QLabel* panel = bar->Panels[i];
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->objectName(), names[i]) << i;
        EXPECT_EQ(panel->parentWidget(), bar);
        EXPECT_EQ(panel->sizeHint().width(), widths[i]) << i;
        EXPECT_EQ(panel->maximumWidth(), widths[i]) << i;
        EXPECT_EQ(panel->text(), texts[i]) << i;
    }
    EXPECT_EQ(bar->Panels[MainStatusBar::SparePanel]->frameShape(), QFrame::NoFrame);

    QStringList lamps;
    for (QLabel* lamp : {bar->LampDTR, bar->LampRTS, bar->LampDSR, bar->LampCTS, bar->LampRLSD}) {
        lamps << lamp->text();
        EXPECT_FALSE(lamp->isEnabled()) << lamp->text().toStdString();
    }
    EXPECT_EQ(lamps, QStringList({"DTR", "RTS", "DSR", "CTS", "RLSD"}));
    // Left to right in this order.
    EXPECT_LT(bar->LampDTR->x(), bar->LampRTS->x());
    EXPECT_LT(bar->LampCTS->x(), bar->LampRLSD->x());
}

TEST_F(MainWindowTest, StartLooksDifferentWhileThePortIsOpen) {
    const auto look = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
    const QImage closed = look(form->startButton->icon());
    form->ShowStartImage(true);
    const QImage open = look(form->startButton->icon());
    EXPECT_NE(closed, open);
    EXPECT_EQ(look(Named<QAction>("togglePortAction")->icon()), open);
    form->ShowStartImage(false);
    EXPECT_EQ(look(form->startButton->icon()), closed);
    EXPECT_EQ(look(Named<QAction>("togglePortAction")->icon()), closed);
}

TEST_F(MainWindowTest, ColourButtonShowsItsColour) {
    Named<ColourButton>("textColourButton")->SetButtonColor(Qt::red);
    EXPECT_EQ(Named<ColourButton>("textColourButton")->ButtonColor(), QColor(Qt::red));
    const QImage swatch = Named<ColourButton>("textColourButton")->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(swatch.pixelColor(8, 8), QColor(Qt::red));
}

TEST_F(MainWindowTest, EditCommandsActOnTheFocusedEditor) {
    SendWindow& send = *form->Windows.sendWindow;
    form->show();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return form->isActiveWindow(); }));

    form->receiveView->setPlainText("received");
    send.sendEditor->setFocus();
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return send.sendEditor->hasFocus(); }));
    // Typed: what the program inserts is not undone.
    for (const char* key : {"t", "y", "p", "e", "d"}) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
        QApplication::sendEvent(send.sendEditor, &typed);
    }

    Named<QAction>("selectAllAction")->trigger();
    EXPECT_EQ(send.sendEditor->textCursor().selectedText(), "typed");
    Named<QAction>("undoAction")->trigger();
    EXPECT_EQ(send.sendEditor->toPlainText(), "");
    EXPECT_EQ(form->receiveView->toPlainText(), "received");
}

TEST_F(MainWindowTest, WindowMenuPlacesTheWindow) {
    form->show();
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const int w = screen.width(), h = screen.height();
    struct Place {
        QAction* item;
        QRect client;
    };
    const Place places[] = {
        {Named<QAction>("centreAction"), {250, 100, 600, 400}},
        {Named<QAction>("topHalfAction"), {0, 0, w, h / 2}},
        {Named<QAction>("bottomHalfAction"), {0, h / 2, w, h / 2}},
        {Named<QAction>("leftHalfAction"), {0, 0, w / 2, h}},
        {Named<QAction>("rightHalfAction"), {w / 2, 0, w / 2, h}},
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
TEST_F(MainWindowTest, AlwaysOnTopFollowsItsMark) {
    form->show();
    EXPECT_FALSE(Named<QAction>("alwaysOnTopAction")->isChecked());
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (bool on : {true, false}) {
        Named<QAction>("alwaysOnTopAction")->trigger();
        EXPECT_EQ(Named<QAction>("alwaysOnTopAction")->isChecked(), on);
        EXPECT_EQ(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_TRUE(form->isVisible());
    }
}

// A right click on the toolbar, the menu bar or a dock's title offers no menu of Qt's own (it
// would hide bars and windows behind the settings' back).
TEST_F(MainWindowTest, BarsAndDockTitlesOfferNoContextMenu) {
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->createPopupMenu(), nullptr);
    SendWindow& send = *form->Windows.sendWindow;
    QWidget* const targets[] = {Named<QToolBar>("mainToolBar"), form->menuBar(),
                                Named<QToolBar>("receiveToolBar"), send.sendTitlePanel,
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
