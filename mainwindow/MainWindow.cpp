#include "mainwindow/MainWindow.h"

#include "engine/Session.h"
#include "mainwindow/ActiveEditTracker.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainStatusBar.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "traffic/TwoPortListener.h"
#include "traffic/ViewLines.h"
#include "views/ImageList.h"
#include "views/RichEdit.h"
#include "views/ToolButtons.h"
#include "views/TrafficView.h"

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
    Logs.LinesKept = traffic::ViewLinesKept;
    buildUi();
    LoadSettingsAtCreation();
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
    setWindowIcon(IconOf(Img::AppIcon));
    setGeometry(321, 203, 855, 448);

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
    receivePanel = new QWidget(this);
    receivePanel->setObjectName("receivePanel");

    receiveView = new views::TrafficView(receivePanel);
    receiveView->setObjectName("receiveView");
    receiveView->setAccessibleName("Receive view");
    receiveView->SetPaintPacing(true);
    receiveView->SetWordWrap(false);

    buildReceiveBar();

    auto* column = new QVBoxLayout(receivePanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(receiveView, 1);
    column->addWidget(receiveToolBar);
    setCentralWidget(receivePanel);

    // Kept out of sight; a direct child, so a search of the window for a line edit finds it first.
    firstFoundEdit = new QLineEdit(this);
    firstFoundEdit->setObjectName("firstFoundEdit");
    firstFoundEdit->hide();
}

void MainWindow::buildStatusBar() {
    mainStatusBar = new MainStatusBar(this);
    setStatusBar(mainStatusBar);
    mainStatusBar->OnTick = [this] { return RefreshStatus(); };
    mainStatusBar->OnDoubleClick = [this] { ResetCounters(); };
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

void MainWindow::AttachWindows(const OtherWindows& others) {
    Windows = others;
    SendWindow* send = Windows.sendWindow;
    SearchOutputWindow* find = Windows.searchOutput;
    Docks->AttachSend(send, send->sendTitlePanel, [send] { send->RequestHide(); });
    Docks->AttachFind(find, find->titlePanel, [find] { find->RequestHide(); });
    ShareEditMenu(send->sendEditor, editMenu);
    ShareEditMenu(find->outputView, editMenu);
    ShareEditMenu(receiveView, editMenu);
    WireDockedWindows();
    WireFindDialog();
    WireSettingsDialogs();
    WireToolWindows();
    if (Windows.timingDialog)
        WireTimingDialog();
}

// Right clicks on the toolbar, the menu bar and the dock titles offer nothing: the windows and
// bars are shown and hidden by the program's own commands, which keep the settings in step.
QMenu* MainWindow::createPopupMenu() {
    return nullptr;
}

void MainWindow::ShowStartImage(bool portOpen) {
    const QIcon image = IconOf(portOpen ? Img::PortOpen : Img::PortClosed);
    startButton->setIcon(image);
    togglePortAction->setIcon(image);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FirstShowSetup();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The lines the listener holds back for their order are traffic auto save writes too.
    if (Listener)
        Listener->HandOver();
    if (!ConfirmAutoSaveAtExit()) {
        event->ignore();
        return;
    }
    StoreSettingsAtClose();
    event->accept();
}
