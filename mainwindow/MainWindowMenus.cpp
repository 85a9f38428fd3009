/*
 * Fills the main window's menu bar and its two popup menus, then ties the items to the window's
 * commands. Building and connecting are separate passes: the build methods create the actions and
 * store them in members, and connectMenus reads those members into tables of action and command.
 * Both buildMenus and buildPopupMenus therefore have to run before connectMenus. The stored
 * actions are shared with the rest of the window, which changes them later: SetPortElements
 * rewrites the caption of togglePortAction, for example, and TogglePause sets the mark of
 * pauseAction.
 */
#include "mainwindow/MainWindow.h"

#include "record/SettingsRecord.h"
#include "views/Handlers.h"
#include "views/ImageList.h"
#include "views/ToolButtons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <tuple>

namespace {

// Check makes an item checkable, and such an item needs a row in the checks table of connectMenus,
// which supplies the state its mark stands for. An item with None goes into one of the other
// tables there or is connected on its own.
enum class Mark { None, Check };

// The menu creates the action and owns it, so the returned pointer stays good as long as the menu
// does and must not be deleted by the caller. Items appear in the order of the calls.
QAction* Item(QMenu* menu, const char* name, const QString& caption, Mark mark = Mark::None,
              const QKeySequence& shortcut = {}) {
    // Qt reads an ampersand in a caption as the mark of a mnemonic letter, so a literal one would
    // have to be doubled.
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(mark == Mark::Check);
    // The default, an empty key sequence, leaves the item without a shortcut. A key given here
    // works while the main window is active, unless the caller widens the shortcut's context
    // afterwards.
    item->setShortcut(shortcut);
    return item;
}

// The bar owns the menu it adds and places it after those already there, so the order of calls is
// the order on screen.
QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

} // namespace

// The three calls run in the order of the menus from left to right: File, Edit, View, Tools,
// Window, Help.
void MainWindow::buildMenus() {
    menuBar()->setObjectName("mainMenuBar");
    buildFileAndEditMenus();
    buildViewAndToolsMenus();
    buildWindowAndHelpMenus();
}

void MainWindow::buildFileAndEditMenus() {
    fileMenu = Menu(menuBar(), "fileMenu", "File");
    openReceiveLogAction = Item(fileMenu, "openReceiveLogAction", "Open Receiving  Message");
    // Ctrl+S belongs to the received text alone. Giving the same key to saveSendLogAction would
    // make it ambiguous within the window, and Qt then triggers neither item.
    saveReceiveLogAction = Item(fileMenu, "saveReceiveLogAction", "Save Receiving  Message",
                                Mark::None, QKeySequence("Ctrl+S"));
    fileMenu->addSeparator();
    openSendLogAction = Item(fileMenu, "openSendLogAction", "Open Sending Message");
    saveSendLogAction = Item(fileMenu, "saveSendLogAction", "Save Sending Message");
    fileMenu->addSeparator();
    printAction = Item(fileMenu, "printAction", "Print");
    printPreviewAction = Item(fileMenu, "printPreviewAction", "Print Preview");
    fileMenu->addSeparator();
    exitAction = Item(fileMenu, "exitAction", "Exit");
    openReceiveLogAction->setIcon(IconOf(Img::Open));
    saveReceiveLogAction->setIcon(IconOf(Img::Save));

    // The key names are part of the captions: the keys themselves reach the focused editor
    // directly, the menu items only repeat them.
    mainEditMenu = Menu(menuBar(), "mainEditMenu", "Edit");
    // The editing items have no command of their own in connectMenus; a click is turned into a key
    // chord by the chords table at its end.
    undoAction = Item(mainEditMenu, "undoAction", "Undo     Ctrl+Z");
    mainEditMenu->addSeparator();
    cutAction = Item(mainEditMenu, "cutAction", "Cut      Ctrl+X");
    copyAction = Item(mainEditMenu, "copyAction", "Copy     Ctrl+C");
    pasteAction = Item(mainEditMenu, "pasteAction", "Paste    Ctrl+V");
    mainEditMenu->addSeparator();
    selectAllAction = Item(mainEditMenu, "selectAllAction", "Select All");
    mainEditMenu->addSeparator();
    findAction = Item(mainEditMenu, "findAction", "Find", Mark::None, QKeySequence("Ctrl+F"));
    findNextAction =
        Item(mainEditMenu, "findNextAction", "Find Next ", Mark::None, QKeySequence("F3"));
    // Find and find next work from every window of the program: the find dialog, a floating
    // send window or search output.
    findAction->setShortcutContext(Qt::ApplicationShortcut);
    // Qt's default context would answer the key only while the main window itself is the active
    // one.
    findNextAction->setShortcutContext(Qt::ApplicationShortcut);
}

// No mark is set while building. What a check item should show comes from the function beside it
// in connectMenus, so a new check item needs both places.
void MainWindow::buildViewAndToolsMenus() {
    viewMenu = Menu(menuBar(), "viewMenu", "View");
    showTimeAction = Item(viewMenu, "showTimeAction", "Show Time", Mark::Check);
    showRxTxAction = Item(viewMenu, "showRxTxAction", "Show RxTx", Mark::Check);
    wordWrapAction = Item(viewMenu, "wordWrapAction", "Word Wrap", Mark::Check);
    showSendingAction = Item(viewMenu, "showSendingAction", "Show Sending", Mark::Check);
    filterSettingsAction = Item(viewMenu, "filterSettingsAction", "Filter Settings", Mark::Check);
    // Hidden, yet still created, because connectMenus has a row that uses the pointer.
    filterSettingsAction->setVisible(false);
    viewMenu->addSeparator();
    sendWindowAction =
        Item(viewMenu, "sendWindowAction", "Send Window", Mark::Check, QKeySequence("F8"));
    findWindowAction = Item(viewMenu, "findWindowAction", "Find Window", Mark::Check);
    viewMenu->addSeparator();
    colourSettingsAction = Item(viewMenu, "colourSettingsAction", "Color Settings");

    toolsMenu = Menu(menuBar(), "toolsMenu", "Tools ");
    // This is the caption for a closed port; SetPortElements switches it between "Open Port" and
    // "Close Port".
    togglePortAction = Item(toolsMenu, "togglePortAction", "Open Port");
    reconnectAction = Item(toolsMenu, "reconnectAction", "Reconnect automatically", Mark::Check);
    // SetPortElements disables this item while a port is open or being opened.
    listenAction = Item(toolsMenu, "listenAction", "Listen on Two Ports...");
    pauseAction = Item(toolsMenu, "pauseAction", "Pause Monitoring", Mark::Check);
    sendDataAction = Item(toolsMenu, "sendDataAction", "Send Data", Mark::None, QKeySequence("F5"));
    toolsMenu->addSeparator();
    asciiReceiveAction = Item(toolsMenu, "asciiReceiveAction", "ASCII Receive", Mark::Check);
    asciiSendAction = Item(toolsMenu, "asciiSendAction", "ASCII Send", Mark::Check);
    toolsMenu->addSeparator();
    loopToSendAction = Item(toolsMenu, "loopToSendAction", "Loop To Send", Mark::Check);
    triggerSendAction = Item(toolsMenu, "triggerSendAction", "Trigger Send", Mark::Check);
    // A separator is an action too, so keeping its pointer lets the loop below hide it together
    // with the two items above it. The separator before those items stays and divides the ASCII
    // items from Auto Save.
    ToolsHiddenSeparator = toolsMenu->addSeparator();
    ToolsHiddenSeparator->setObjectName("ToolsHiddenSeparator");
    autoSaveAction = Item(toolsMenu, "autoSaveAction", "Auto Save");
    converterAction = Item(toolsMenu, "converterAction", "HexDecBin Converter");
    asciiTableAction = Item(toolsMenu, "asciiTableAction", "ASCII Table");
    flowControlAction = Item(toolsMenu, "flowControlAction", "FlowControl");
    driverReportAction = Item(toolsMenu, "driverReportAction", "Check DCB and Timeouts");
    // On POSIX systems this inserts its item in front of pauseAction, directly after "Listen on
    // Two Ports...", although it is called last. It needs toolsMenu and pauseAction to exist by
    // then. It also connects the item itself, which is why connectMenus has no row for it.
    buildPassThroughItem();
    // The hidden actions remain valid objects in the menu, so connectMenus can wire them like the
    // visible ones.
    for (QAction* hidden :
         {loopToSendAction, triggerSendAction, ToolsHiddenSeparator, converterAction})
        hidden->setVisible(false);
}

void MainWindow::buildWindowAndHelpMenus() {
    windowMenu = Menu(menuBar(), "windowMenu", "Window");
    centreAction = Item(windowMenu, "centreAction", "Center");
    topHalfAction = Item(windowMenu, "topHalfAction", "Top");
    bottomHalfAction = Item(windowMenu, "bottomHalfAction", "Bottom");
    leftHalfAction = Item(windowMenu, "leftHalfAction", "Left");
    rightHalfAction = Item(windowMenu, "rightHalfAction", "Right");
    windowMenu->addSeparator();
    alwaysOnTopAction = Item(windowMenu, "alwaysOnTopAction", "Always On Top", Mark::Check);

    helpMenu = Menu(menuBar(), "helpMenu", "Help ");
    helpOnlineAction =
        Item(helpMenu, "helpOnlineAction", "Help Online", Mark::None, QKeySequence("F1"));
    helpMenu->addSeparator();
    checkUpdatesAction = Item(helpMenu, "checkUpdatesAction", "Check For Updates");
    onlineSupportAction = Item(helpMenu, "onlineSupportAction", "Online Support");
    feedbackAction = Item(helpMenu, "feedbackAction", "Feedback");
    helpMenu->addSeparator();
    aboutAction = Item(helpMenu, "aboutAction", "About");
}

// These menus hang on no menu bar; the window is their parent and deletes them. Their items are
// separate actions from those of the main menus, even where the captions match, so each needs its
// own row in connectMenus.
void MainWindow::buildPopupMenus() {
    editMenu = new QMenu(this);
    editMenu->setObjectName("editMenu");
    popupCutAction = Item(editMenu, "popupCutAction", "Cut     Ctrl+X");
    popupCopyAction = Item(editMenu, "popupCopyAction", "Copy    Ctrl+C");
    popupPasteAction = Item(editMenu, "popupPasteAction", "Paste   Ctrl+V");
    editMenu->addSeparator();
    hexToDecBinAction = Item(editMenu, "hexToDecBinAction", "Hex To Dec Bin");
    hexToCharAction = Item(editMenu, "hexToCharAction", "Hex To Char");
    charToHexAction = Item(editMenu, "charToHexAction", "Char To Hex");

    displayTimeMenu = new QMenu(this);
    displayTimeMenu->setObjectName("displayTimeMenu");
    displayShowTimeAction =
        Item(displayTimeMenu, "displayShowTimeAction", "Show Time", Mark::Check);
    displayShowRxTxAction =
        Item(displayTimeMenu, "displayShowRxTxAction", "Show RxTx", Mark::Check);
    displayTimeMenu->addSeparator();
    // Marked when neither times nor RxTx are shown: with ShowTime 0 and ShowRxTx 0 the mark is on,
    // and with either at 1 it is off.
    displayTerminalAction = Item(displayTimeMenu, "displayTerminalAction", "Terminal", Mark::Check);
}

// The tables copy the action pointers as they are at this moment, so an action created later is
// not connected by this call.
void MainWindow::connectMenus() {
    using Command = void (MainWindow::*)();
    // Rows for plain commands that take no argument. Two items may share a command, as
    // helpOnlineAction and onlineSupportAction do with OpenUserGuide.
    const std::pair<QAction*, Command> items[] = {
        {openReceiveLogAction, &MainWindow::OpenReceiveLog},
        {saveReceiveLogAction, &MainWindow::SaveReceiveLog},
        {openSendLogAction, &MainWindow::OpenSendLog},
        {saveSendLogAction, &MainWindow::SaveSendLog},
        {printAction, &MainWindow::PrintReceiveView},
        {printPreviewAction, &MainWindow::ShowPrintPreview},
        {findAction, &MainWindow::ShowFindDialog},
        {findNextAction, &MainWindow::FindNextOccurrence},
        {colourSettingsAction, &MainWindow::ShowColourSettings},
        {togglePortAction, &MainWindow::TogglePort},
        {listenAction, &MainWindow::ShowListenDialog},
        {sendDataAction, &MainWindow::SendCursorLine},
        {autoSaveAction, &MainWindow::ShowAutoSaveSettings},
        {converterAction, &MainWindow::ShowHexDecConverter},
        {asciiTableAction, &MainWindow::ShowAsciiTable},
        {flowControlAction, &MainWindow::ShowFlowControlSettings},
        {driverReportAction, &MainWindow::ShowDriverReport},
        {helpOnlineAction, &MainWindow::OpenUserGuide},
        {checkUpdatesAction, &MainWindow::OpenUpdatesPage},
        {onlineSupportAction, &MainWindow::OpenUserGuide},
        {feedbackAction, &MainWindow::OpenFeedbackPage},
        {aboutAction, &MainWindow::ShowAbout},
        {hexToDecBinAction, &MainWindow::ShowSelectionDecBin},
        {hexToCharAction, &MainWindow::ShowSelectionChars},
        {charToHexAction, &MainWindow::ShowSelectionHex},
    };
    for (const auto& [item, command] : items)
        views::ConnectHandler(item, &QAction::triggered, this, command);
    // QWidget::close returns a bool and so does not fit the Command type; the lambda drops the
    // result. Exit thus takes the same way through closeEvent as the window's own close button.
    views::ConnectHandler(exitAction, &QAction::triggered, this, [this] { close(); });

    const std::pair<QAction*, ScreenPart> places[] = {
        {centreAction, ScreenPart::Centre},         {topHalfAction, ScreenPart::TopHalf},
        {bottomHalfAction, ScreenPart::BottomHalf}, {leftHalfAction, ScreenPart::LeftHalf},
        {rightHalfAction, ScreenPart::RightHalf},
    };
    // The handler outlives this local table, so it captures a copy of part; a reference into the
    // table would dangle once the method returns.
    for (const auto& [item, part] : places)
        views::ConnectHandler(item, &QAction::triggered, this,
                              [this, part = part] { PlaceOnScreen(part); });

    // The check items run their command on every change of their mark (see connectToolBars).
    const std::tuple<QAction*, std::function<bool()>, Command> checks[] = {
        {showTimeAction, [] { return Settings.ShowTime != 0; }, &MainWindow::ToggleShowTime},
        {showRxTxAction, [] { return Settings.ShowRxTx != 0; }, &MainWindow::ToggleShowRxTx},
        {wordWrapAction, [] { return Settings.WordWrap != 0; }, &MainWindow::SwitchWordWrap},
        {showSendingAction, [] { return Settings.ShowSending != 0; },
         &MainWindow::SwitchShowSending},
        {filterSettingsAction, [] { return Settings.FilterEnabled != 0; },
         &MainWindow::ShowFilterSettings},
        {sendWindowAction, [] { return Settings.SendWindowVisible != 0; },
         &MainWindow::SwitchSendWindow},
        {findWindowAction, [] { return Settings.FindWindowVisible != 0; },
         &MainWindow::SwitchFindWindow},
        {pauseAction, [this] { return Paused(); }, &MainWindow::TogglePause},
        {reconnectAction, [this] { return ReconnectAutomatically; }, &MainWindow::SwitchReconnect},
        {asciiReceiveAction, [] { return Settings.AsciiReceive != 0; },
         &MainWindow::SwitchAsciiReceive},
        {asciiSendAction, [] { return Settings.AsciiSend != 0; }, &MainWindow::SwitchAsciiSend},
        {loopToSendAction, [] { return Settings.PeriodicEnabled != 0; },
         &MainWindow::ShowLoopToSendPanel},
        {triggerSendAction,
         [] { return Settings.TimingTriggerEnabled || Settings.ReceiveTriggerEnabled; },
         &MainWindow::ShowTriggerSendPanel},
        {alwaysOnTopAction, [this] { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); },
         &MainWindow::FollowAlwaysOnTopMark},
        {displayShowTimeAction, [] { return Settings.ShowTime != 0; }, &MainWindow::ToggleShowTime},
        {displayShowRxTxAction, [] { return Settings.ShowRxTx != 0; }, &MainWindow::ToggleShowRxTx},
        {displayTerminalAction, [] { return !(Settings.ShowTime || Settings.ShowRxTx); },
         &MainWindow::ShowTerminalStyle},
    };
    // The state is passed as a function, not a value, so a call reads the setting as it is then.
    // That matters where two items stand for one setting, as showTimeAction and
    // displayShowTimeAction do for ShowTime. The commands receive no mark and work out the new
    // state themselves: SwitchReconnect, for instance, inverts ReconnectAutomatically.
    for (const auto& [item, shows, command] : checks)
        ConnectCheck(item, this, shows, [this, command = command] { (this->*command)(); });

    // The letter has to match the key named in the item's caption. Main menu and popup items pass
    // the same one: cutAction and popupCutAction both send X. Select All sends A, though its
    // caption names no key.
    const std::pair<QAction*, Qt::Key> chords[] = {
        {undoAction, Qt::Key_Z},      {cutAction, Qt::Key_X},        {copyAction, Qt::Key_C},
        {pasteAction, Qt::Key_V},     {selectAllAction, Qt::Key_A},  {popupCutAction, Qt::Key_X},
        {popupCopyAction, Qt::Key_C}, {popupPasteAction, Qt::Key_V},
    };
    for (const auto& [item, letter] : chords)
        views::ConnectHandler(item, &QAction::triggered, this,
                              [this, letter = letter] { SendKeyChord(letter); });
}
