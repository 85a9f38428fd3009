#include "mainwindow/MainWindow.h"

#include "views/Handlers.h"
#include "record/SettingsRecord.h"
#include "views/ImageList.h"
#include "views/ToolButtons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>
#include <tuple>

namespace {

enum class Mark { None, Check };

QAction* Item(QMenu* menu, const char* name, const QString& caption, Mark mark = Mark::None,
              const QKeySequence& shortcut = {}) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setCheckable(mark == Mark::Check);
    item->setShortcut(shortcut);
    return item;
}

QMenu* Menu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = bar->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

} // namespace

void MainWindow::buildMenus() {
    menuBar()->setObjectName("MainMenu1");
    buildFileAndEditMenus();
    buildViewAndToolsMenus();
    buildWindowAndHelpMenus();
}

void MainWindow::buildFileAndEditMenus() {
    MenuFile = Menu(menuBar(), "MenuFile", "File");
    openReceiveLogAction = Item(MenuFile, "openReceiveLogAction", "Open Receiving  Message");
    saveReceiveLogAction = Item(MenuFile, "saveReceiveLogAction", "Save Receiving  Message",
                                Mark::None, QKeySequence("Ctrl+S"));
    MenuFile->addSeparator();
    openSendLogAction = Item(MenuFile, "openSendLogAction", "Open Sending Message");
    saveSendLogAction = Item(MenuFile, "saveSendLogAction", "Save Sending Message");
    MenuFile->addSeparator();
    printAction = Item(MenuFile, "printAction", "Print");
    printPreviewAction = Item(MenuFile, "printPreviewAction", "Print Preview");
    MenuFile->addSeparator();
    MenuExit = Item(MenuFile, "MenuExit", "Exit");
    openReceiveLogAction->setIcon(IconOf(Img::Open));
    saveReceiveLogAction->setIcon(IconOf(Img::Save));

    // The key names are part of the captions: the keys themselves reach the focused editor
    // directly, the menu items only repeat them.
    MenuEdit = Menu(menuBar(), "MenuEdit", "Edit");
    MenuUndo = Item(MenuEdit, "MenuUndo", "Undo     Ctrl+Z");
    MenuEdit->addSeparator();
    MenuCut = Item(MenuEdit, "MenuCut", "Cut      Ctrl+X");
    MenuCopy = Item(MenuEdit, "MenuCopy", "Copy     Ctrl+C");
    MenuPaste = Item(MenuEdit, "MenuPaste", "Paste    Ctrl+V");
    MenuEdit->addSeparator();
    MenuSelectAll = Item(MenuEdit, "MenuSelectAll", "Select All");
    MenuEdit->addSeparator();
    F1 = Item(MenuEdit, "F1", "Find", Mark::None, QKeySequence("Ctrl+F"));
    N25 = Item(MenuEdit, "N25", "Find Next ", Mark::None, QKeySequence("F3"));
    // Find and find next work from every window of the program: the find dialog, a floating
    // send window or search output.
    F1->setShortcutContext(Qt::ApplicationShortcut);
    N25->setShortcutContext(Qt::ApplicationShortcut);
}

void MainWindow::buildViewAndToolsMenus() {
    MenuView = Menu(menuBar(), "MenuView", "View");
    N29 = Item(MenuView, "N29", "Show Time", Mark::Check);
    ShowRxTx2 = Item(MenuView, "ShowRxTx2", "Show RxTx", Mark::Check);
    N49 = Item(MenuView, "N49", "Word Wrap", Mark::Check);
    N30 = Item(MenuView, "N30", "Show Sending", Mark::Check);
    N38 = Item(MenuView, "N38", "Filter Settings", Mark::Check);
    N38->setVisible(false);
    MenuView->addSeparator();
    N8 = Item(MenuView, "N8", "Send Window", Mark::Check, QKeySequence("F8"));
    N12 = Item(MenuView, "N12", "Find Window", Mark::Check);
    MenuView->addSeparator();
    N51 = Item(MenuView, "N51", "Color Settings");

    MenuTools = Menu(menuBar(), "MenuTools", "Tools ");
    N33 = Item(MenuTools, "N33", "Open Port");
    MenuReconnect = Item(MenuTools, "MenuReconnect", "Reconnect automatically", Mark::Check);
    N37 = Item(MenuTools, "N37", "Pause Monitoring", Mark::Check);
    N36 = Item(MenuTools, "N36", "Send Data", Mark::None, QKeySequence("F5"));
    MenuTools->addSeparator();
    N40 = Item(MenuTools, "N40", "ASCII Receive", Mark::Check);
    N41 = Item(MenuTools, "N41", "ASCII Send", Mark::Check);
    MenuTools->addSeparator();
    N44 = Item(MenuTools, "N44", "Loop To Send", Mark::Check);
    N45 = Item(MenuTools, "N45", "Trigger Send", Mark::Check);
    ToolsHiddenSeparator = MenuTools->addSeparator();
    ToolsHiddenSeparator->setObjectName("ToolsHiddenSeparator");
    N39 = Item(MenuTools, "N39", "Auto Save");
    N43 = Item(MenuTools, "N43", "HexDecBin Converter");
    ASCII1 = Item(MenuTools, "ASCII1", "ASCII Table");
    MenuItem3 = Item(MenuTools, "MenuItem3", "FlowControl");
    MenuItem4 = Item(MenuTools, "MenuItem4", "Check DCB and Timeouts");
    for (QAction* hidden : {N44, N45, ToolsHiddenSeparator, N43})
        hidden->setVisible(false);
}

void MainWindow::buildWindowAndHelpMenus() {
    MenuWindow = Menu(menuBar(), "MenuWindow", "Window");
    N48 = Item(MenuWindow, "N48", "Center");
    N50 = Item(MenuWindow, "N50", "Top");
    N55 = Item(MenuWindow, "N55", "Bottom");
    N53 = Item(MenuWindow, "N53", "Left");
    N54 = Item(MenuWindow, "N54", "Right");
    MenuWindow->addSeparator();
    N59 = Item(MenuWindow, "N59", "Always On Top", Mark::Check);

    MenuHelp = Menu(menuBar(), "MenuHelp", "Help ");
    N57 = Item(MenuHelp, "N57", "Help Online", Mark::None, QKeySequence("F1"));
    MenuHelp->addSeparator();
    N46 = Item(MenuHelp, "N46", "Check For Updates");
    N52 = Item(MenuHelp, "N52", "Online Support");
    N65 = Item(MenuHelp, "N65", "Feedback");
    MenuHelp->addSeparator();
    N56 = Item(MenuHelp, "N56", "About");
}

void MainWindow::buildPopupMenus() {
    editMenu = new QMenu(this);
    editMenu->setObjectName("editMenu");
    PopupCut = Item(editMenu, "PopupCut", "Cut     Ctrl+X");
    PopupCopy = Item(editMenu, "PopupCopy", "Copy    Ctrl+C");
    PopupPaste = Item(editMenu, "PopupPaste", "Paste   Ctrl+V");
    editMenu->addSeparator();
    hexToDecBinAction = Item(editMenu, "hexToDecBinAction", "Hex To Dec Bin");
    hexToCharAction = Item(editMenu, "hexToCharAction", "Hex To Char");
    charToHexAction = Item(editMenu, "charToHexAction", "Char To Hex");

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName("PopupMenu2");
    showtime1 = Item(PopupMenu2, "showtime1", "Show Time", Mark::Check);
    showRxTx1 = Item(PopupMenu2, "showRxTx1", "Show RxTx", Mark::Check);
    PopupMenu2->addSeparator();
    MenuItem2 = Item(PopupMenu2, "MenuItem2", "Terminal", Mark::Check);
}

void MainWindow::connectMenus() {
    using Handler = void (MainWindow::*)();
    const std::pair<QAction*, Handler> items[] = {
        {openReceiveLogAction, &MainWindow::OpenReceiveLog},
        {saveReceiveLogAction, &MainWindow::SaveReceiveLog},
        {openSendLogAction, &MainWindow::OpenSendLog},
        {saveSendLogAction, &MainWindow::SaveSendLog},
        {printAction, &MainWindow::PrintReceiveView},
        {printPreviewAction, &MainWindow::ShowPrintPreview},
        {MenuExit, &MainWindow::MenuExitClick},
        {F1, &MainWindow::F1Click},
        {N25, &MainWindow::N25Click},
        {N51, &MainWindow::N51Click},
        {N33, &MainWindow::N33Click},
        {N36, &MainWindow::N36Click},
        {N39, &MainWindow::N39Click},
        {N43, &MainWindow::N43Click},
        {ASCII1, &MainWindow::ASCII1Click},
        {MenuItem3, &MainWindow::MenuItem3Click},
        {MenuItem4, &MainWindow::MenuItem4Click},
        {N48, &MainWindow::N48Click},
        {N50, &MainWindow::N50Click},
        {N55, &MainWindow::N55Click},
        {N53, &MainWindow::N53Click},
        {N54, &MainWindow::N54Click},
        {N57, &MainWindow::N57Click},
        {N46, &MainWindow::N46Click},
        {N52, &MainWindow::N52Click},
        {N65, &MainWindow::N65Click},
        {N56, &MainWindow::N56Click},
        {hexToDecBinAction, &MainWindow::ShowSelectionDecBin},
        {hexToCharAction, &MainWindow::ShowSelectionChars},
        {charToHexAction, &MainWindow::ShowSelectionHex},
    };
    for (const auto& [item, handler] : items)
        platform::ConnectHandler(item, &QAction::triggered, this, handler);

    // The check items run their command on every change of their mark (see connectToolBars).
    const std::tuple<QAction*, std::function<bool()>, Handler> checks[] = {
        {N29, [] { return Settings.ShowTime != 0; }, &MainWindow::N29Click},
        {ShowRxTx2, [] { return Settings.ShowRxTx != 0; }, &MainWindow::ShowRxTx2Click},
        {N49, [] { return Settings.WordWrap != 0; }, &MainWindow::N49Click},
        {N30, [] { return Settings.ShowSending != 0; }, &MainWindow::N30Click},
        {N38, [] { return Settings.FilterEnabled != 0; }, &MainWindow::N38Click},
        {N8, [] { return Settings.SendWindowVisible != 0; }, &MainWindow::N8Click},
        {N12, [] { return Settings.FindWindowVisible != 0; }, &MainWindow::N12Click},
        {N37, [this] { return Paused; }, &MainWindow::N37Click},
        {MenuReconnect, [this] { return ReconnectAutomatically; }, &MainWindow::MenuReconnectClick},
        {N40, [] { return Settings.AsciiReceive != 0; }, &MainWindow::N40Click},
        {N41, [] { return Settings.AsciiSend != 0; }, &MainWindow::N41Click},
        {N44, [] { return Settings.PeriodicEnabled != 0; }, &MainWindow::N44Click},
        {N45, [] { return Settings.TimingTriggerEnabled || Settings.ReceiveTriggerEnabled; },
         &MainWindow::N45Click},
        {N59, [this] { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); },
         &MainWindow::N59Click},
        {showtime1, [] { return Settings.ShowTime != 0; }, &MainWindow::showtime1Click},
        {showRxTx1, [] { return Settings.ShowRxTx != 0; }, &MainWindow::showRxTx1Click},
        {MenuItem2, [] { return !(Settings.ShowTime || Settings.ShowRxTx); },
         &MainWindow::MenuItem2Click},
    };
    for (const auto& [item, shows, handler] : checks)
        ConnectCheck(item, this, shows, [this, handler = handler] { (this->*handler)(); });

    const std::pair<QAction*, Qt::Key> chords[] = {
        {MenuUndo, Qt::Key_Z},  {MenuCut, Qt::Key_X},       {MenuCopy, Qt::Key_C},
        {MenuPaste, Qt::Key_V}, {MenuSelectAll, Qt::Key_A}, {PopupCut, Qt::Key_X},
        {PopupCopy, Qt::Key_C}, {PopupPaste, Qt::Key_V},
    };
    for (const auto& [item, letter] : chords)
        platform::ConnectHandler(item, &QAction::triggered, this,
                                 [this, letter = letter] { SendKeyChord(letter); });
}
