#include "views/DockTitlePanel.h"

#include "views/ImageList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

DockTitlePanel::DockTitlePanel(const QString& caption, QWidget* parent) : QFrame(parent) {
    setObjectName("Panel1");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedHeight(22);

    caption_ = new QLabel(caption, this);
    caption_->setObjectName("Panel1Caption");
    caption_->setTextInteractionFlags(Qt::NoTextInteraction);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(ImageList1(Img::CloseSmall));
    SpeedButton1->setIconSize(QSize(12, 12));
    SpeedButton1->setFixedSize(18, 18);
    SpeedButton1->setToolTip(tr("Close"));
    SpeedButton1->setAccessibleName(tr("Close") + ' ' + caption);
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(2);
    row->addWidget(caption_, 1);
    row->addWidget(SpeedButton1);
}

void DockTitlePanel::SetCaption(const QString& caption) {
    caption_->setText(caption);
}

QString DockTitlePanel::Caption() const {
    return caption_->text();
}

void DockTitlePanel::mousePressEvent(QMouseEvent* event) {
    emit pressed();
    // Left unhandled on purpose: the dock that shows this panel as its title bar starts a
    // drag from the presses its title bar ignores.
    event->ignore();
}
