#include "tools/SearchOutputWindow.h"

#include "platform/qt/Handlers.h"
#include "platform/qt/TrafficView.h"
#include "tools/DockTitlePanel.h"

#include <QToolButton>
#include <QVBoxLayout>

TFindForm::TFindForm(QWidget* parent) : QWidget(parent) {
    buildUi();
}

void TFindForm::buildUi() {
    setObjectName("FindForm");
    setWindowTitle("Search Output");
    resize(411, 311);

    RichFind = new platform::TrafficView(this);
    RichFind->setObjectName("RichFind");
    RichFind->setAccessibleName("Search output");
    RichFind->SetPaintPacing(true);
    RichFind->SetWordWrap(false);

    Panel1 = new TDockTitlePanel(windowTitle(), this);
    Panel1->hide();
    SpeedButton1 = Panel1->SpeedButton1;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(RichFind);

    platform::ConnectHandler(SpeedButton1, &QToolButton::clicked, this,
                             &TFindForm::SpeedButton1Click);
    platform::ConnectHandler(Panel1, &TDockTitlePanel::pressed, this, &TFindForm::Panel1Click);
}

void TFindForm::Panel1Click() {
    RichFind->setFocus(Qt::MouseFocusReason);
}

// Hiding the window is a change of the stored layout, which the main window's docking rules own.
void TFindForm::SpeedButton1Click() {
    if (OnHide)
        OnHide();
}
void TFindForm::FormClose() {
    if (OnHide)
        OnHide();
}
