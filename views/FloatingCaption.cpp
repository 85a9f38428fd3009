#include "views/FloatingCaption.h"

#include "views/ImageList.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTitleBar>
#include <QToolButton>

FloatingCaption::FloatingCaption(QWidget* window) : QWidget(window), window_(window) {
    setObjectName("floatingCaption");
    setAttribute(Qt::WA_OpaquePaintEvent);

    floatingCloseButton = new QToolButton(this);
    floatingCloseButton->setObjectName("floatingCloseButton");
    floatingCloseButton->setAutoRaise(true);
    floatingCloseButton->setIcon(IconOf(Img::CloseSmall));
    floatingCloseButton->setIconSize(QSize(12, 12));
    floatingCloseButton->setFocusPolicy(Qt::NoFocus);
    floatingCloseButton->setToolTip(tr("Close"));
    floatingCloseButton->setAccessibleName(tr("Close"));

    window_->installEventFilter(this);
}

QSize FloatingCaption::sizeHint() const {
    const int height = std::max(22, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    return {100, height};
}

void FloatingCaption::paintEvent(QPaintEvent*) {
    QStyleOptionTitleBar option;
    option.initFrom(this);
    option.rect = rect();
    option.text = window_->windowTitle();
    option.subControls = QStyle::SC_TitleBarLabel;
    option.titleBarFlags = Qt::Window | Qt::WindowTitleHint;
    option.titleBarState = window_->isActiveWindow() ? Qt::WindowActive : Qt::WindowNoState;
    if (window_->isActiveWindow())
        option.state |= QStyle::State_Active;
    QPainter painter(this);
    style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, this);
}

void FloatingCaption::resizeEvent(QResizeEvent*) {
    const int side = height() - 4;
    floatingCloseButton->setGeometry(width() - side - 2, 2, side, side);
}

void FloatingCaption::mousePressEvent(QMouseEvent* event) {
    event->ignore(); // the window moves itself from here
}

void FloatingCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

bool FloatingCaption::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ &&
        (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::ActivationChange))
        update();
    return QWidget::eventFilter(watched, event);
}
