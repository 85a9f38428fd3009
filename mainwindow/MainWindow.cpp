#include "mainwindow/MainWindow.h"

#include "mainwindow/ActiveEditTracker.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "serial/Session.h"
#include "serial/TrafficEngine.h"
#include "tools/ImageList.h"
#include "tools/SearchOutputWindow.h"
#include "tools/ToolButtons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // A file opened into the receive view keeps the lines the view would keep of traffic.
    Logs.LinesKept = ViewLinesKept;
    buildUi();
    FormCreate();
}

// The engine goes before the windows it draws into; it releases the port first, so a send thread
// inside a write the device does not take is cut short before it is joined. An opening under
// way is given up first of all, so its worker posts nothing to a window on its way out.
MainWindow::~MainWindow() {
    if (Engine)
        Engine->CancelOpen();
}

void MainWindow::buildUi() {
    setObjectName("mainWindow");
    setWindowTitle(AppCaption);
    setWindowIcon(ImageList1(Img::AppIcon));
    setGeometry(321, 203, 855, 448);

    // The main toolbar comes first among the window's children, so a search by name for a
    // control that a docked window also names (SpeedButton1) finds the main window's own.
    buildMainToolBar();
    buildReceivePanel();
    buildMenus();
    buildPopupMenus();
    buildStatusBar();
    buildDockSites();
    connectToolBars();
    connectMenus();
    ShowStartImage(false);
}

void MainWindow::buildReceivePanel() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");

    RichShow = new platform::TrafficView(Panel1);
    RichShow->setObjectName("RichShow");
    RichShow->setAccessibleName("Receive view");
    RichShow->SetPaintPacing(true);
    RichShow->SetWordWrap(false);

    buildReceiveBar();

    auto* column = new QVBoxLayout(Panel1);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(RichShow, 1);
    column->addWidget(ReceBar);
    setCentralWidget(Panel1);

    // Kept out of sight; a direct child so a search by name finds it before any dialog's Edit1.
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->hide();
}

void MainWindow::buildStatusBar() {
    StatusBarMY1 = new MainStatusBar(this);
    setStatusBar(StatusBarMY1);
    StatusBarMY1->OnTick = [this] { Timer1Timer(); };
    StatusBarMY1->OnDoubleClick = [this] { StatusBarMY1DblClick(); };
}

void MainWindow::buildDockSites() {
    Docks = std::make_unique<DockLayout>(*this, Settings, LayoutReady);
}

namespace {

void ShareEditMenu(QWidget* editor, QMenu* menu) {
    auto* view = qobject_cast<QAbstractScrollArea*>(editor);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, menu,
                     [view, menu](QPoint at) { menu->popup(view->viewport()->mapToGlobal(at)); });
}

} // namespace

void MainWindow::AttachWindows(const OtherWindows& forms) {
    Windows = forms;
    SendWindow* send = Windows.sendWindow;
    SearchOutputWindow* find = Windows.searchOutput;
    Docks->AttachSend(send, send->sendTitlePanel, [send] { send->RequestHide(); });
    Docks->AttachFind(find, find->Panel1, [find] { find->FormClose(); });
    ShareEditMenu(send->sendEditor, editMenu);
    ShareEditMenu(find->RichFind, editMenu);
    ShareEditMenu(RichShow, editMenu);
    WireSendForm();
    WireFindDialog();
    WireSettingsForms();
    WireToolForms();
    if (Windows.timingDialog)
        WireSetForm();
}

// Right clicks on the toolbar, the menu bar and the dock titles offer nothing: the windows and
// bars are shown and hidden by the program's own commands, which keep the settings in step.
QMenu* MainWindow::createPopupMenu() {
    return nullptr;
}

void MainWindow::ShowStartImage(bool portOpen) {
    const QIcon image = ImageList1(portOpen ? Img::PortOpen : Img::PortClosed);
    startButton->setIcon(image);
    N33->setIcon(image);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FirstShowSetup();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
