#include "mainwindow/DockLayout.h"

#include "mainwindow/WindowBounds.h"
#include "record/SettingsRecord.h"
#include "views/DockTitlePanel.h"
#include "views/FloatingCaption.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr Qt::DockWidgetArea Areas[] = {Qt::NoDockWidgetArea, Qt::LeftDockWidgetArea,
                                        Qt::TopDockWidgetArea, Qt::RightDockWidgetArea,
                                        Qt::BottomDockWidgetArea};

Qt::DockWidgetArea AreaOf(int32_t side) {
    return side >= 1 && side <= 4 ? Areas[side] : Qt::NoDockWidgetArea;
}

int32_t SideOf(Qt::DockWidgetArea area) {
    for (int32_t side = 1; side <= 4; ++side)
        if (Areas[side] == area)
            return side;
    return 0;
}

// Left and right sites are sized by their width, top and bottom by their height.
bool Across(int32_t side) {
    return side == 1 || side == 3;
}

// The splitters between the sites and the receive view: 3 px, those of the top and bottom sites
// sky blue.
class SiteSplitterStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_DockWidgetSeparatorExtent)
            return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_IndicatorDockWidgetResizeHandle) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        // A separator lying along the top or bottom site is drawn with State_Horizontal.
        const bool alongTopOrBottom = option->state & State_Horizontal;
        painter->fillRect(option->rect, alongTopOrBottom ? QColor(166, 202, 240)
                                                         : option->palette.color(QPalette::Window));
    }
};

QDockWidget* MakeDock(QMainWindow& window, const char* name, const QString& caption,
                      Qt::DockWidgetArea at) {
    auto* dock = new QDockWidget(caption, &window);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    window.addDockWidget(at, dock);
    return dock;
}

} // namespace

DockLayout::DockLayout(QMainWindow& window, SettingsRecord& settings, const bool& layoutReady)
    : window_(window), layoutReady_(layoutReady),
      send_(settings.SendDockSide, settings.SendDockWidth, settings.SendDockHeight, {50, 100}),
      find_(settings.FindDockSide, settings.FindDockWidth, settings.FindDockHeight, {100, 160}) {
    window.setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    window.setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    window.setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    window.setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    window.setDockOptions(QMainWindow::AnimatedDocks);
    auto* splitters = new SiteSplitterStyle;
    splitters->setParent(&window);
    window.setStyle(splitters);
    SendDock = send_.dock = MakeDock(window, "SendDock", "Send", Qt::LeftDockWidgetArea);
    FindDock = find_.dock = MakeDock(window, "FindDock", "Search Output", Qt::BottomDockWidgetArea);
}

void DockLayout::AttachSend(QWidget* window, DockTitlePanel* titlePanel,
                            std::function<void()> closed) {
    Attach(send_, window, titlePanel, std::move(closed));
}

void DockLayout::AttachFind(QWidget* window, DockTitlePanel* titlePanel,
                            std::function<void()> closed) {
    Attach(find_, window, titlePanel, std::move(closed));
}

void DockLayout::Attach(Dockable& w, QWidget* window, DockTitlePanel* titlePanel,
                        std::function<void()> closed) {
    w.titlePanel = titlePanel;
    w.closed = std::move(closed);
    w.dock->setWidget(window);
    w.caption = new FloatingCaption(w.dock);
    w.caption->hide();
    w.floatSize = window->size() + QSize(0, w.caption->sizeHint().height());
    w.caption->floatingCloseButton->setAccessibleName("Close " + window->windowTitle());
    ShowTitle(w, !w.dock->isFloating());

    // Closing the floating window is closing the window, whichever way the user closes it.
    connect(w.caption->floatingCloseButton, &QToolButton::clicked, w.dock, &QWidget::close);
    w.dock->installEventFilter(this);
    // While the mouse drags the window, Qt floats it and docks it again as it goes; the stored
    // side follows where it is released.
    connect(w.dock, &QDockWidget::topLevelChanged, this, [this, &w] {
        if (!w.dragging)
            Settle(w);
    });
    connect(w.dock, &QDockWidget::dockLocationChanged, this, [this, &w] {
        if (!w.dragging)
            Settle(w);
    });
}

DockLayout::Dockable* DockLayout::Find(QObject* dock) {
    if (dock == send_.dock)
        return &send_;
    if (dock == find_.dock)
        return &find_;
    return nullptr;
}

bool DockLayout::eventFilter(QObject* watched, QEvent* event) {
    Dockable* w = Find(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        w->dragging = true;
        break;
    case QEvent::MouseButtonRelease:
        w->dragging = false;
        w->grip = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // Once Qt has finished the drop (or left the window floating where it was released).
        QTimer::singleShot(0, this, [this, w] {
            Settle(*w);
            w->grip.reset();
        });
        break;
    case QEvent::MouseButtonDblClick:
        return true; // a double click neither floats nor docks a window
    case QEvent::Resize:
        SiteResize(*w);
        break;
    case QEvent::Close:
        if (!restoring_ && w->closed)
            w->closed();
        break;
    default:
        break;
    }
    return false;
}

void DockLayout::Settle(Dockable& w) {
    if (restoring_ || w.dragging)
        return;
    if (w.dock->isFloating()) {
        if (AreaOf(w.side) != Qt::NoDockWidgetArea) {
            UnDock(w);
        } else {
            ShowTitle(w, false);
            LandOnScreen(w, w.dock->geometry());
        }
        return;
    }
    const int32_t side = SideOf(window_.dockWidgetArea(w.dock));
    if (side != 0 && side != w.side)
        DockDrop(w, side);
    else
        ShowTitle(w, true);
}

// The site opens at its drop size, whatever size the window had before.
void DockLayout::DockDrop(Dockable& w, int32_t side) {
    w.side = side;
    ShowTitle(w, true);
    const bool across = Across(side);
    window_.resizeDocks({w.dock}, {across ? DropWidth : DropHeight},
                        across ? Qt::Horizontal : Qt::Vertical);
    // The site's other extent is known once it is laid out; its resize records it then.
    if (across)
        w.width = DropWidth;
    else
        w.height = DropHeight;
    CloseTakenSites();
}

// The site closes; the window keeps its recorded size for the next time it docks. It leaves the
// site at the site's size, which is no window's own (a bottom site is a wide strip): it takes its
// floating size, the point the mouse holds it by staying at the same share of its width.
void DockLayout::UnDock(Dockable& w) {
    w.side = 0;
    ShowTitle(w, false);
    CloseTakenSites();
    QRect at = w.dock->geometry();
    if (w.grip && at.width() > 0) {
        const int held = w.grip->x() - at.left();
        at.moveLeft(w.grip->x() - int(int64_t(held) * w.floatSize.width() / at.width()));
    }
    at.setSize(w.floatSize);
    LandOnScreen(w, at);
}

void DockLayout::LandOnScreen(Dockable& w, const QRect& at) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) {
        w.dock->setGeometry(at);
        return;
    }
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    w.dock->setGeometry(
        KeepOnScreen(at, w.dock->minimumSizeHint(), w.grip, areas, primary->availableGeometry()));
}

// The only way a user-chosen splitter position reaches the settings record.
void DockLayout::SiteResize(Dockable& w) {
    if (!layoutReady_ || restoring_ || w.dock->isFloating() ||
        AreaOf(w.side) == Qt::NoDockWidgetArea)
        return;
    w.width = w.dock->width();
    w.height = w.dock->height();
}

bool DockLayout::SiteAccepts(int32_t side) const {
    return side != send_.side && side != find_.side;
}

FloatingCaption* DockLayout::CaptionOf(QDockWidget* dock) const {
    return dock == send_.dock ? send_.caption : dock == find_.dock ? find_.caption : nullptr;
}

void DockLayout::Restore() {
    restoring_ = true;
    RestoreOne(send_);
    RestoreOne(find_);
    restoring_ = false;
    CloseTakenSites();
}

// A stored size below 1 or larger than the main window opens the site at 1 px (Qt opens it at
// the least size the window takes).
void DockLayout::RestoreOne(Dockable& w) {
    const Qt::DockWidgetArea area = AreaOf(w.side);
    if (area == Qt::NoDockWidgetArea) {
        ShowTitle(w, false);
        w.dock->setFloating(true);
        LandOnScreen(w, QRect(window_.pos() + w.floatAt, w.floatSize));
        return;
    }
    const bool across = Across(w.side);
    int size = across ? w.width : w.height;
    if (size < 1 || size > (across ? window_.width() : window_.height()))
        size = 1;
    window_.addDockWidget(area, w.dock);
    ShowTitle(w, true);
    window_.resizeDocks({w.dock}, {size}, across ? Qt::Horizontal : Qt::Vertical);
}

void DockLayout::ShowTitle(Dockable& w, bool docked) {
    QWidget* bar = docked ? static_cast<QWidget*>(w.titlePanel) : w.caption;
    if (w.dock->titleBarWidget() != bar)
        w.dock->setTitleBarWidget(bar);
    w.titlePanel->setVisible(docked);
    w.caption->setVisible(!docked);
}

void DockLayout::CloseTakenSites() {
    Qt::DockWidgetAreas open = Qt::AllDockWidgetAreas;
    open &= ~Qt::DockWidgetAreas(AreaOf(send_.side));
    open &= ~Qt::DockWidgetAreas(AreaOf(find_.side));
    send_.dock->setAllowedAreas(open);
    find_.dock->setAllowedAreas(open);
}

void DockLayout::ShowWindows(bool send, bool find) {
    SendDock->setVisible(send);
    FindDock->setVisible(find);
}
