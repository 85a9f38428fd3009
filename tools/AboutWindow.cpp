#include "tools/AboutWindow.h"

#include "packaging/Version.h"
#include "base/ErrorReport.h"
#include "views/DialogFont.h"
#include "views/ImageList.h"
#include "tools/WebLinks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent) {
    buildUi();
}

void AboutWindow::buildUi() {
    setObjectName("aboutWindow");
    setWindowTitle("About");
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(373, 176);
    setFont(DialogFont());

    const auto label = [this](QLabel*& l, const char* name, int left, int top) {
        l = new QLabel(this);
        l->setObjectName(name);
        l->move(left, top);
    };
    label(Image1, "Image1", 31, 20);
    Image1->setPixmap(ImageList1(Img::AppIcon).pixmap(48, 48));
    Image1->resize(48, 48);
    label(Label3, "Label3", 94, 28);
    Label3->setFont(DialogFont(16, true));
    label(Label4, "Label4", 95, 53);
    label(Label9, "Label9", 31, 113);
    Label9->setText("Web Site:");
    Label9->adjustSize();
    label(Label7, "Label7", 81, 113);
    Label7->setAccessibleName("Web Site");
    Label7->setCursor(Qt::PointingHandCursor);
    Label7->setFocusPolicy(Qt::StrongFocus); // Enter or Space opens it, as a click does
    QFont link = Label7->font();
    link.setUnderline(true);
    Label7->setFont(link);
    QPalette palette = Label7->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    Label7->setPalette(palette);
    Label7->installEventFilter(this);
    Label9->setBuddy(Label7);
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void AboutWindow::FormShow() {
    Label7->setText(WebSiteAddress());
    Label7->adjustSize();
    // Beside "Web Site:", wherever the font ends it.
    Label7->move(std::max(81, Label9->geometry().right() + 5), 113);
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(200, 100));
    // The program's title, without the port settings the open port adds to the caption.
    Label3->setText(QApplication::applicationName());
    Label3->adjustSize();
    Label4->setText(QString("Version:  ") + ombrixa::Version);
    Label4->adjustSize();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label7) {
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (click || (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                              key->key() == Qt::Key_Space))) {
            platform::RunHandler([this] { Label7Click(); }, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::Label7Click() {
    OpenAddress(WebSiteAddress());
}
