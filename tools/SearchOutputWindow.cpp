#include "tools/SearchOutputWindow.h"

#include "views/Handlers.h"
#include "views/TrafficView.h"
#include "views/DockTitlePanel.h"

#include <QToolButton>
#include <QVBoxLayout>

SearchOutputWindow::SearchOutputWindow(QWidget* parent) : QWidget(parent) {
    buildUi();
}

void SearchOutputWindow::buildUi() {
    setObjectName("searchOutput");
    setWindowTitle("Search Output");
    resize(411, 311);

    RichFind = new platform::TrafficView(this);
    RichFind->setObjectName("RichFind");
    RichFind->setAccessibleName("Search output");
    RichFind->SetPaintPacing(true);
    RichFind->SetWordWrap(false);

    Panel1 = new DockTitlePanel(windowTitle(), this);
    Panel1->hide();
    SpeedButton1 = Panel1->SpeedButton1;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(RichFind);

    platform::ConnectHandler(SpeedButton1, &QToolButton::clicked, this,
                             &SearchOutputWindow::SpeedButton1Click);
    platform::ConnectHandler(Panel1, &DockTitlePanel::pressed, this,
                             &SearchOutputWindow::Panel1Click);
}

void SearchOutputWindow::Panel1Click() {
    RichFind->setFocus(Qt::MouseFocusReason);
}

// Hiding the window is a change of the stored layout, which the main window's docking rules own.
void SearchOutputWindow::SpeedButton1Click() {
    if (OnHide)
        OnHide();
}
void SearchOutputWindow::FormClose() {
    if (OnHide)
        OnHide();
}
