#include "mainwindow/MainWindow.h"

#include "mainwindow/ColourButton.h"
#include "mainwindow/PortListBox.h"
#include "port/LineSettings.h"
#include "views/Handlers.h"
#include "record/SettingsRecord.h"
#include "views/ToolButtons.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <tuple>

namespace {

template <std::size_t N> QStringList Items(const std::array<std::string_view, N>& texts) {
    QStringList items;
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
    list->setCurrentIndex(list->findText(initial));
    list->setMinimumWidth(width);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    bar->addWidget(list);
    return list;
}

} // namespace

void MainWindow::buildMainToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName("ToolBar1");
    ToolBar1->setWindowTitle("ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(16, 16));
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    ToolButton25 = AddToolButton(ToolBar1, "ToolButton25", "Open", Img::Open);
    ToolButton18 = AddToolButton(ToolBar1, "ToolButton18", "Save", Img::Save);
    AddSeparator(ToolBar1);
    startButton = AddToolButton(ToolBar1, "startButton", "Start", Img::PortClosed);
    ToolButton2 = AddToolButton(ToolBar1, "ToolButton2", "Pause", Img::Pause, ButtonKind::Check);
    AddSeparator(ToolBar1);

    // The port list is filled from the system's ports when the window is first shown.
    CBoxPort = new PortListBox(ToolBar1);
    CBoxPort->OnDropDown = [this] { CBoxPortDropDown(); };
    AddList(ToolBar1, CBoxPort, "CBoxPort", "Port", 59, {}, {});
    CBoxBaudRate = AddList(ToolBar1, new QComboBox(ToolBar1), "CBoxBaudRate", "Baud rate", 58,
                           Items(platform::BaudRateItems), "9600");
    CBoxParityBits = AddList(ToolBar1, new QComboBox(ToolBar1), "CBoxParityBits", "Parity", 50,
                             Items(platform::ParityItems), "None");
    CBoxDataBits = AddList(ToolBar1, new QComboBox(ToolBar1), "CBoxDataBits", "Data bits", 30,
                           Items(platform::DataBitsItems), "8");
    CBoxStopBits = AddList(ToolBar1, new QComboBox(ToolBar1), "CBoxStopBits", "Stop bits", 41,
                           Items(platform::StopBitsItems), "1");
    AddSeparator(ToolBar1);

    // DTR and RTS name a line, so they show its name rather than a picture.
    ToolButton28 = AddToolButton(ToolBar1, "ToolButton28", "DTR", Img::Open, ButtonKind::Check);
    ToolButton29 = AddToolButton(ToolBar1, "ToolButton29", "RTS", Img::Open, ButtonKind::Check);
    for (QToolButton* line : {ToolButton28, ToolButton29}) {
        line->setText(line->toolTip());
        line->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    AddSeparator(ToolBar1);

    ToolButton10 = AddToolButton(ToolBar1, "ToolButton10", "Send Window", Img::SendWindow);
    ToolButton11 = AddToolButton(ToolBar1, "ToolButton11", "Search Window", Img::SearchWindow);
    AddSeparator(ToolBar1);
    ToolButton16 = AddToolButton(ToolBar1, "ToolButton16", "HexDecBin Converter", Img::Converter);

    TIColorButton1 = new ColourButton(ToolBar1);
    TIColorButton1->setObjectName("TIColorButton1");
    TIColorButton1->setToolTip("Color Setting");
    TIColorButton1->setAccessibleName("Color Setting");
    ToolBar1->addWidget(TIColorButton1);

    SpeedButton1 = new QToolButton(ToolBar1);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setArrowType(Qt::DownArrow);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setFixedSize(11, 22);
    SpeedButton1->setFocusPolicy(Qt::TabFocus);
    SpeedButton1->setAccessibleName("Choose text color");
    ToolBar1->addWidget(SpeedButton1);
}

void MainWindow::buildReceiveBar() {
    ReceBar = new QToolBar(Panel1);
    ReceBar->setObjectName("ReceBar");
    ReceBar->setIconSize(QSize(16, 16));
    ReceBar->setMovable(false);
    ReceBar->setFloatable(false);

    AddSeparator(ReceBar);
    ToolButton14 = AddToolButton(ReceBar, "ToolButton14", "Display Time", Img::DisplayTime);
    // The button only drops down its menu; it has no action of its own.
    ToolButton14->setPopupMode(QToolButton::InstantPopup);
    ToolButton15 = AddToolButton(ReceBar, "ToolButton15", "Display Sending Message",
                                 Img::ShowSending, ButtonKind::Check);
    ToolButton5 = AddToolButton(ReceBar, "ToolButton5", "Display Receiving Message",
                                Img::ShowReceiving, ButtonKind::Check);
    AddSeparator(ReceBar);
    ToolButton22 =
        AddToolButton(ReceBar, "ToolButton22", "Word Wrap", Img::WordWrap, ButtonKind::Check);
    AddSeparator(ReceBar);
    ToolButton17 =
        AddToolButton(ReceBar, "ToolButton17", "Filter Settings", Img::Filter, ButtonKind::Check);
    ReadOutTime = AddToolButton(ReceBar, "ReadOutTime", "Set TimeOuts", Img::Timeouts);
    AddSeparator(ReceBar);
    ToolButton12 = AddToolButton(ReceBar, "ToolButton12", "Auto Clear Lines", Img::AutoClear);
    ToolButton26 = AddToolButton(ReceBar, "ToolButton26", "ASCII Receive", Img::AsciiReceive,
                                 ButtonKind::Check);
    AddSeparator(ReceBar);
    ToolButton21 = AddToolButton(ReceBar, "ToolButton21", "Clear Screen", Img::ClearScreen);
}

void MainWindow::connectToolBars() {
    using Handler = void (MainWindow::*)();
    const std::pair<QToolButton*, Handler> clicks[] = {
        {ToolButton25, &MainWindow::ToolButton25Click},
        {ToolButton18, &MainWindow::ToolButton18Click},
        {startButton, &MainWindow::TogglePort},
        {ToolButton10, &MainWindow::ToolButton10Click},
        {ToolButton11, &MainWindow::ToolButton11Click},
        {ToolButton16, &MainWindow::ToolButton16Click},
        {TIColorButton1, &MainWindow::TIColorButton1Click},
        {SpeedButton1, &MainWindow::SpeedButton1Click},
        {ReadOutTime, &MainWindow::ReadOutTimeClick},
        {ToolButton12, &MainWindow::ToolButton12Click},
        {ToolButton21, &MainWindow::ToolButton21Click},
    };
    for (const auto& [button, handler] : clicks)
        platform::ConnectHandler(button, &QToolButton::clicked, this, handler);

    // The check buttons run their command on every change of their state, not only on a click:
    // a key, a screen reader's "toggle" action and a program change the state without one.
    const std::tuple<QToolButton*, std::function<bool()>, Handler> checks[] = {
        {ToolButton2, [this] { return Paused; }, &MainWindow::ToolButton2Click},
        {ToolButton28, [] { return Settings.DTREnabled != 0; }, &MainWindow::ToolButton28Click},
        {ToolButton29, [] { return Settings.RTSEnabled != 0; }, &MainWindow::ToolButton29Click},
        {ToolButton15, [] { return Settings.ShowSending != 0; }, &MainWindow::ToolButton15Click},
        {ToolButton22, [] { return Settings.WordWrap != 0; }, &MainWindow::ToolButton22Click},
        {ToolButton17, [] { return Settings.FilterEnabled != 0; }, &MainWindow::ToolButton17Click},
        {ToolButton26, [] { return Settings.AsciiReceive != 0; }, &MainWindow::ToolButton26Click},
    };
    for (const auto& [button, shows, handler] : checks)
        ConnectCheck(button, this, shows, [this, handler = handler] { (this->*handler)(); });

    ToolButton14->setMenu(PopupMenu2);
    platform::ConnectHandler(CBoxBaudRate, &QComboBox::activated, this,
                             &MainWindow::CBoxBaudRateChange);
}
