/*
 * Builds the two tool bars of the main window and ties their buttons and lists to its commands.
 * Widgets appear on a bar in the order they are added, so the order of the calls is the layout.
 * The two build functions only create widgets and store them in members that the rest of the class
 * reads; connectToolBars joins them to commands afterwards and so must run last. The lists start
 * on default items, which RestoreListChoices replaces with the stored choices at the first show.
 */
#include "mainwindow/MainWindow.h"

#include "mainwindow/ColourButton.h"
#include "mainwindow/PortListBox.h"
#include "port/LineSettings.h"
#include "record/SettingsRecord.h"
#include "views/Handlers.h"
#include "views/ToolButtons.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <tuple>

namespace {

// N is deduced from the array, so tables of different lengths share this one function. The order
// is kept, so an item's index in the list equals its index in the table.
template <std::size_t N> QStringList Items(const std::array<std::string_view, N>& texts) {
    QStringList items;
    // The length is passed along because a string_view need not end in a zero byte.
    for (std::string_view text : texts)
        items << QString::fromLatin1(text.data(), qsizetype(text.size()));
    return items;
}

// A drop-down list the user picks from and cannot type into. The width is the least it takes;
// the list it opens is as wide as its longest item.
QComboBox* AddList(QToolBar* bar, QComboBox* list, const char* name, const QString& accessibleName,
                   int width, const QStringList& items, const QString& initial) {
    list->setObjectName(name);
    list->setAccessibleName(accessibleName);
    list->setToolTip(accessibleName);
    list->setEditable(false);
    list->addItems(items);
    // findText gives -1 for a text that is not in the list, and index -1 leaves the list without a
    // choice. The initial text must therefore match an item exactly, case included.
    list->setCurrentIndex(list->findText(initial));
    list->setMinimumWidth(width);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(list);
    return list;
}

} // namespace

// Needs nothing but the window itself. The lists' first choices are set before connectToolBars
// runs, so filling them starts no command.
void MainWindow::buildMainToolBar() {
    mainToolBar = new QToolBar(this);
    mainToolBar->setObjectName("mainToolBar");
    // The title is the bar's accessible name too, which screen readers and scripts know it by.
    mainToolBar->setWindowTitle("ToolBar1");
    mainToolBar->setMovable(false);
    mainToolBar->setFloatable(false);
    mainToolBar->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, mainToolBar);

    openReceiveLogButton = AddToolButton(mainToolBar, "openReceiveLogButton", "Open", Img::Open);
    saveReceiveLogButton = AddToolButton(mainToolBar, "saveReceiveLogButton", "Save", Img::Save);
    AddSeparator(mainToolBar);
    startButton = AddToolButton(mainToolBar, "startButton", "Start", Img::PortClosed);
    pauseButton = AddToolButton(mainToolBar, "pauseButton", "Pause", Img::Pause, ButtonKind::Check);
    AddSeparator(mainToolBar);

    // The port list is filled from the system's ports when the window is first shown.
    portList = new PortListBox(mainToolBar);
    // The ports are listed afresh at each drop-down, so a device plugged in since the last look
    // can appear.
    portList->OnDropDown = [this] { FillPortList(); };
    // Empty items and an empty initial text leave the list at index -1. The status tick takes that
    // as "no port chosen": it fills the list and selects the first port.
    AddList(mainToolBar, portList, "portList", "Port", 59, {}, {});
    // SaveSettings stores the position of the choice, not its text: a stored 3 selects the fourth
    // item at the next start. Reordering the item tables, or inserting before the end, would make
    // old settings select something else. The default given here stays when the stored index lies
    // outside the list, such as the 255 that an index of -1 becomes as uint8_t.
    baudRateList = AddList(mainToolBar, new QComboBox(mainToolBar), "baudRateList", "Baud rate", 58,
                           Items(port::BaudRateItems), "9600");
    parityList = AddList(mainToolBar, new QComboBox(mainToolBar), "parityList", "Parity", 50,
                         Items(port::ParityItems), "None");
    dataBitsList = AddList(mainToolBar, new QComboBox(mainToolBar), "dataBitsList", "Data bits", 30,
                           Items(port::DataBitsItems), "8");
    stopBitsList = AddList(mainToolBar, new QComboBox(mainToolBar), "stopBitsList", "Stop bits", 41,
                           Items(port::StopBitsItems), "1");
    AddSeparator(mainToolBar);

    // DTR and RTS name a line, so they show its name rather than a picture.
    dtrButton = AddToolButton(mainToolBar, "dtrButton", "DTR", Img::Open, ButtonKind::Check);
    rtsButton = AddToolButton(mainToolBar, "rtsButton", "RTS", Img::Open, ButtonKind::Check);
    // The picture passed above is only there to fill the argument: the text-only style keeps it
    // from being drawn.
    for (QToolButton* line : {dtrButton, rtsButton}) {
        line->setText(line->toolTip());
        line->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    AddSeparator(mainToolBar);

    sendWindowButton =
        AddToolButton(mainToolBar, "sendWindowButton", "Send Window", Img::SendWindow);
    searchWindowButton =
        AddToolButton(mainToolBar, "searchWindowButton", "Search Window", Img::SearchWindow);
    AddSeparator(mainToolBar);
    converterButton =
        AddToolButton(mainToolBar, "converterButton", "HexDecBin Converter", Img::Converter);

    // This button also holds a setting: the first show gives it the stored text colour, and
    // SaveSettings reads the colour back from it.
    textColourButton = new ColourButton(mainToolBar);
    textColourButton->setObjectName("textColourButton");
    textColourButton->setToolTip("Color Setting");
    textColourButton->setAccessibleName("Color Setting");
    mainToolBar->addWidget(textColourButton);

    // The narrow arrow beside the colour button opens the choice of colour, while the colour
    // button itself colours the selection.
    chooseTextColourButton = new QToolButton(mainToolBar);
    chooseTextColourButton->setObjectName("chooseTextColourButton");
    chooseTextColourButton->setArrowType(Qt::DownArrow);
    chooseTextColourButton->setAutoRaise(true);
    chooseTextColourButton->setFixedSize(11, 22);
    // Reached with the Tab key but not focused by a click, so a mouse user keeps the focus in the
    // view whose text is selected.
    chooseTextColourButton->setFocusPolicy(Qt::TabFocus);
    chooseTextColourButton->setAccessibleName("Choose text color");
    mainToolBar->addWidget(chooseTextColourButton);
}

// The bar is a child of receivePanel, not of the window's tool bar area, so the panel must exist
// before this runs.
void MainWindow::buildReceiveBar() {
    receiveToolBar = new QToolBar(receivePanel);
    receiveToolBar->setObjectName("receiveToolBar");
    receiveToolBar->setIconSize(QSize(16, 16));
    receiveToolBar->setMovable(false);
    receiveToolBar->setFloatable(false);

    AddSeparator(receiveToolBar);
    displayTimeButton =
        AddToolButton(receiveToolBar, "displayTimeButton", "Display Time", Img::DisplayTime);
    // The button only drops down its menu; it has no action of its own.
    displayTimeButton->setPopupMode(QToolButton::InstantPopup);
    showSendingButton =
        AddToolButton(receiveToolBar, "showSendingButton", "Display Sending Message",
                      Img::ShowSending, ButtonKind::Check);
    // Kept hidden by LoadSettingsAtCreation, and therefore without an entry in the tables of
    // connectToolBars.
    showReceivingButton =
        AddToolButton(receiveToolBar, "showReceivingButton", "Display Receiving Message",
                      Img::ShowReceiving, ButtonKind::Check);
    AddSeparator(receiveToolBar);
    wordWrapButton = AddToolButton(receiveToolBar, "wordWrapButton", "Word Wrap", Img::WordWrap,
                                   ButtonKind::Check);
    AddSeparator(receiveToolBar);
    filterSettingsButton = AddToolButton(receiveToolBar, "filterSettingsButton", "Filter Settings",
                                         Img::Filter, ButtonKind::Check);
    timeoutsButton = AddToolButton(receiveToolBar, "timeoutsButton", "Set TimeOuts", Img::Timeouts);
    AddSeparator(receiveToolBar);
    autoClearButton =
        AddToolButton(receiveToolBar, "autoClearButton", "Auto Clear Lines", Img::AutoClear);
    asciiReceiveButton = AddToolButton(receiveToolBar, "asciiReceiveButton", "ASCII Receive",
                                       Img::AsciiReceive, ButtonKind::Check);
    AddSeparator(receiveToolBar);
    clearScreenButton =
        AddToolButton(receiveToolBar, "clearScreenButton", "Clear Screen", Img::ClearScreen);
}

// The tables below copy the button pointers as they are now, so both build functions must have
// run, and displayTimeMenu must exist already. Call it once: a second call would connect the
// clicks again and run each command twice.
void MainWindow::connectToolBars() {
    using Command = void (MainWindow::*)();
    const std::pair<QToolButton*, Command> clicks[] = {
        {openReceiveLogButton, &MainWindow::OpenReceiveLog},
        {saveReceiveLogButton, &MainWindow::SaveReceiveLog},
        {startButton, &MainWindow::TogglePort},
        {sendWindowButton, &MainWindow::SwitchSendWindow},
        {searchWindowButton, &MainWindow::SwitchFindWindow},
        {converterButton, &MainWindow::ShowHexDecConverter},
        {textColourButton, &MainWindow::ColourSelection},
        {chooseTextColourButton, &MainWindow::ChooseTextColour},
        {timeoutsButton, &MainWindow::ShowTimeoutsSettings},
        {autoClearButton, &MainWindow::ShowAutoClearSettings},
        {clearScreenButton, &MainWindow::ClearReceiveView},
    };
    for (const auto& [button, command] : clicks)
        views::ConnectHandler(button, &QToolButton::clicked, this, command);

    // The check buttons run their command on every change of their state, not only on a click:
    // a key, a screen reader's "toggle" action and a program change the state without one.
    const std::tuple<QToolButton*, std::function<bool()>, Command> checks[] = {
        {pauseButton, [this] { return Paused(); }, &MainWindow::TogglePause},
        {dtrButton, [] { return Settings.DTREnabled != 0; }, &MainWindow::SwitchDtr},
        {rtsButton, [] { return Settings.RTSEnabled != 0; }, &MainWindow::SwitchRts},
        {showSendingButton, [] { return Settings.ShowSending != 0; },
         &MainWindow::SwitchShowSending},
        {wordWrapButton, [] { return Settings.WordWrap != 0; }, &MainWindow::SwitchWordWrap},
        {filterSettingsButton, [] { return Settings.FilterEnabled != 0; },
         &MainWindow::ShowFilterSettings},
        {asciiReceiveButton, [] { return Settings.AsciiReceive != 0; },
         &MainWindow::SwitchAsciiReceive},
    };
    // The command is copied into the lambda because the table is local and gone once this function
    // returns, while the button may change state much later.
    for (const auto& [button, shows, command] : checks)
        ConnectCheck(button, this, shows, [this, command = command] { (this->*command)(); });

    displayTimeButton->setMenu(displayTimeMenu);
    // The activated signal comes only from a choice the user makes, even of the item already
    // shown. Restoring the stored index at the first show therefore does not bring up the custom
    // baud rate.
    views::ConnectHandler(baudRateList, &QComboBox::activated, this,
                          &MainWindow::ShowCustomBaudRateWhenChosen);
}
