#include "views/DockTitlePanel.h"

#include "views/ImageList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

DockTitlePanel::DockTitlePanel(const QString& caption, QWidget* parent) : QFrame(parent) {
    setObjectName("titlePanel");
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setFixedHeight(22);

    caption_ = new QLabel(caption, this);
    caption_->setObjectName("titleCaptionLabel");
    caption_->setTextInteractionFlags(Qt::NoTextInteraction);

    dockedCloseButton = new QToolButton(this);
    dockedCloseButton->setObjectName("dockedCloseButton");
    dockedCloseButton->setAutoRaise(true);
    dockedCloseButton->setIcon(IconOf(Img::CloseSmall));
    dockedCloseButton->setIconSize(QSize(12, 12));
    dockedCloseButton->setFixedSize(18, 18);
    dockedCloseButton->setToolTip(tr("Close"));
    dockedCloseButton->setAccessibleName(tr("Close") + ' ' + caption);
    dockedCloseButton->setFocusPolicy(Qt::NoFocus);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 2, 0);
    row->setSpacing(2);
    row->addWidget(caption_, 1);
    row->addWidget(dockedCloseButton);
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
