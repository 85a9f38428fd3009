/*
 * Fills the window with one unwrapped text view and routes the title panel's signals: a press puts
 * the focus into the view, and the close button goes through OnHide. The window does not hide
 * itself, so without that callback the close button has no effect.
 */
#include "tools/SearchOutputWindow.h"

#include "views/DockTitlePanel.h"
#include "views/Handlers.h"
#include "views/TrafficView.h"

#include <QToolButton>
#include <QVBoxLayout>

SearchOutputWindow::SearchOutputWindow(QWidget* parent) : QWidget(parent) {
    buildUi();
}

void SearchOutputWindow::buildUi() {
    setObjectName("searchOutput");
    setWindowTitle("Search Output");
    resize(411, 311);

    outputView = new views::TrafficView(this);
    outputView->setObjectName("outputView");
    outputView->setAccessibleName("Search output");
    outputView->SetPaintPacing(true);
    outputView->SetWordWrap(false);

    // Kept out of the column layout and hidden, as a floating window would otherwise show it on
    // top of the view.
    titlePanel = new DockTitlePanel(windowTitle(), this);
    titlePanel->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(outputView);

    views::ConnectHandler(titlePanel->dockedCloseButton, &QToolButton::clicked, this,
                          &SearchOutputWindow::RequestHide);
    views::ConnectHandler(titlePanel, &DockTitlePanel::pressed, this,
                          &SearchOutputWindow::FocusOutput);
}

void SearchOutputWindow::FocusOutput() {
    outputView->setFocus(Qt::MouseFocusReason);
}

// Hiding the window is a change of the stored layout, which the main window's docking rules own.
void SearchOutputWindow::RequestHide() {
    if (OnHide)
        OnHide();
}
