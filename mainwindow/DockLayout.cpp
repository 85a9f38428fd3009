#include "mainwindow/DockLayout.h"

#include "record/SettingsRecord.h"
#include "tools/DockTitlePanel.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {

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

TDockLayout::TDockLayout(QMainWindow& window) : window_(window) {
    window.setCorner(Qt::TopLeftCorner, Qt::TopDockWidgetArea);
    window.setCorner(Qt::TopRightCorner, Qt::TopDockWidgetArea);
    window.setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    window.setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    window.setDockOptions(QMainWindow::AnimatedDocks);
    SendDock = MakeDock(window, "SendDock", "Send", Qt::LeftDockWidgetArea);
    FindDock = MakeDock(window, "FindDock", "Search Output", Qt::BottomDockWidgetArea);
}

void TDockLayout::Dock(QDockWidget* dock, QWidget* form, TDockTitlePanel* titlePanel) {
    dock->setWidget(form);
    dock->setTitleBarWidget(titlePanel);
    titlePanel->show();
}

void TDockLayout::SetFirstStartSizes() {
    window_.resizeDocks({SendDock}, {250}, Qt::Horizontal);
    window_.resizeDocks({FindDock}, {112}, Qt::Vertical);
}

void TDockLayout::Restore(const TSettingsRecord& settings) {
    RestoreDock(SendDock, settings.SendDockSide, settings.SendDockWidth, settings.SendDockHeight);
    RestoreDock(FindDock, settings.FindDockSide, settings.FindDockWidth, settings.FindDockHeight);
}

void TDockLayout::RestoreDock(QDockWidget* dock, int32_t side, int32_t width, int32_t height) {
    static constexpr Qt::DockWidgetArea areas[] = {Qt::NoDockWidgetArea, Qt::LeftDockWidgetArea,
                                                   Qt::TopDockWidgetArea, Qt::RightDockWidgetArea,
                                                   Qt::BottomDockWidgetArea};
    if (side < 1 || side > 4)
        return;
    const bool across = side == 1 || side == 3;
    int size = across ? width : height;
    const int limit = across ? window_.width() : window_.height();
    if (size < 1 || size > limit)
        size = 1;
    window_.addDockWidget(areas[side], dock);
    dock->setFloating(false);
    window_.resizeDocks({dock}, {size}, across ? Qt::Horizontal : Qt::Vertical);
}

void TDockLayout::ShowWindows(bool send, bool find) {
    SendDock->setVisible(send);
    FindDock->setVisible(find);
}
