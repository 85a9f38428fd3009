#include "mainwindow/MainForm.h"

#include "mainwindow/ActiveEditTracker.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/qt/RichEdit.h"
#include "sending/SendForm.h"
#include "serial/SendClass.h"
#include "serial/Session.h"
#include "tools/DockTitlePanel.h"
#include "tools/FindForm.h"
#include "tools/ImageList.h"
#include "tools/ToolButtons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
    buildUi();
    FormCreate();
}

// The engine goes before the windows it draws into; it releases the port first, so a send thread
// inside a write the device does not take is cut short before it is joined.
TMainForm::~TMainForm() = default;

void TMainForm::buildUi() {
    setObjectName("MainForm");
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

void TMainForm::buildReceivePanel() {
    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");

    RichShow = new platform::RichEdit(Panel1);
    RichShow->setObjectName("RichShow");
    RichShow->setAccessibleName("Receive view");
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

void TMainForm::buildStatusBar() {
    StatusBarMY1 = new TMainStatusBar(this);
    setStatusBar(StatusBarMY1);
    StatusBarMY1->OnTick = [this] { Timer1Timer(); };
    StatusBarMY1->OnDoubleClick = [this] { StatusBarMY1DblClick(); };
}

void TMainForm::buildDockSites() {
    // Top and bottom sites span the whole width, the left and right sites sit between them.
    setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    setDockOptions(QMainWindow::AnimatedDocks);

    const auto makeDock = [this](const char* name, const QString& caption, Qt::DockWidgetArea at) {
        auto* dock = new QDockWidget(caption, this);
        dock->setObjectName(name);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        addDockWidget(at, dock);
        return dock;
    };
    SendDock = makeDock("SendDock", "Send", Qt::LeftDockWidgetArea);
    FindDock = makeDock("FindDock", "Search Output", Qt::BottomDockWidgetArea);
}

namespace {

// Puts a window into its dock with the window's title panel as the dock's title bar, so the
// docked window shows its caption and close button and is dragged out by that panel.
void DockForm(QDockWidget* dock, QWidget* form, TDockTitlePanel* titlePanel) {
    dock->setWidget(form);
    dock->setTitleBarWidget(titlePanel);
    titlePanel->show();
}

void ShareEditMenu(QWidget* editor, QMenu* menu) {
    auto* view = qobject_cast<QAbstractScrollArea*>(editor);
    editor->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(editor, &QWidget::customContextMenuRequested, menu,
                     [view, menu](QPoint at) { menu->popup(view->viewport()->mapToGlobal(at)); });
}

} // namespace

void TMainForm::AttachForms(const TForms& forms) {
    Forms = forms;
    if (Forms.SendForm) {
        DockForm(SendDock, Forms.SendForm, Forms.SendForm->Panel1);
        ShareEditMenu(Forms.SendForm->RichSend, PopupMenu1);
    }
    if (Forms.FindForm) {
        DockForm(FindDock, Forms.FindForm, Forms.FindForm->Panel1);
        ShareEditMenu(Forms.FindForm->RichFind, PopupMenu1);
    }
    WireSendForm();
    // Sizes of a first start; the stored layout replaces them once it is restored.
    resizeDocks({SendDock}, {250}, Qt::Horizontal);
    resizeDocks({FindDock}, {112}, Qt::Vertical);
}

void TMainForm::ShowStartImage(bool portOpen) {
    const QIcon image = ImageList1(portOpen ? Img::PortOpen : Img::PortClosed);
    ToolButton1->setIcon(image);
    N33->setIcon(image);
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FirstShowSetup();
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
