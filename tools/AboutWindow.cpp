/*
 * Shows a small fixed-size dialog with the program's icon, title, version and web address. The
 * constructor lays out the labels once, while the title, version and address texts are filled in
 * on showing, when the window is also placed relative to its parent. The address is a plain label
 * made to act as a link: the dialog filters its events and opens the site on a click or key press.
 */
#include "tools/AboutWindow.h"

#include "base/ErrorReport.h"
#include "packaging/Version.h"
#include "tools/WebLinks.h"
#include "views/DialogFont.h"
#include "views/ImageList.h"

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

    // Takes the pointer by reference so that the member itself is set. The dialog is the parent
    // and deletes the label.
    const auto label = [this](QLabel*& l, const char* name, int left, int top) {
        l = new QLabel(this);
        l->setObjectName(name);
        l->move(left, top);
    };
    label(programIconLabel, "programIconLabel", 31, 20);
    programIconLabel->setPixmap(IconOf(Img::AppIcon).pixmap(48, 48));
    // No layout manages these labels, so each has to be sized by hand, here to the pixmap and
    // elsewhere with `adjustSize`.
    programIconLabel->resize(48, 48);
    label(programTitleLabel, "programTitleLabel", 94, 28);
    programTitleLabel->setFont(DialogFont(16, true));
    label(versionLabel, "versionLabel", 95, 53);
    label(webSiteLabel, "webSiteLabel", 31, 113);
    webSiteLabel->setText("Web Site:");
    webSiteLabel->adjustSize();
    label(webSiteAddressLabel, "webSiteAddressLabel", 81, 113);
    webSiteAddressLabel->setAccessibleName("Web Site");
    webSiteAddressLabel->setCursor(Qt::PointingHandCursor);
    webSiteAddressLabel->setFocusPolicy(
        Qt::StrongFocus); // Enter or Space opens it, as a click does
    QFont link = webSiteAddressLabel->font();
    link.setUnderline(true);
    webSiteAddressLabel->setFont(link);
    QPalette palette = webSiteAddressLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    webSiteAddressLabel->setPalette(palette);
    webSiteAddressLabel->installEventFilter(this);
    webSiteLabel->setBuddy(webSiteAddressLabel);
}

void AboutWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { ShowDetails(); }, this);
}

// Each `adjustSize` has to follow its `setText`, since it measures the text the label holds at
// that moment. For the address, a caption 60 pixels wide at x 31 has its right edge at 90, so the
// address moves to 95; a 40 pixel one gives 75, and the minimum of 81 holds.
void AboutWindow::ShowDetails() {
    webSiteAddressLabel->setText(WebSiteAddress());
    webSiteAddressLabel->adjustSize();
    // Beside "Web Site:", wherever the font ends it.
    webSiteAddressLabel->move(std::max(81, webSiteLabel->geometry().right() + 5), 113);
    // An owner whose frame starts at (50, 40) puts this window at (250, 140); without a parent the
    // position is left alone.
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().topLeft() + QPoint(200, 100));
    // The program's title, without the port settings the open port adds to the caption.
    programTitleLabel->setText(QApplication::applicationName());
    programTitleLabel->adjustSize();
    versionLabel->setText(QString("Version:  ") + ombrixa::Version);
    versionLabel->adjustSize();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == webSiteAddressLabel) {
        // The event's type is checked before each cast, as only then is the cast valid; `key`
        // stays null for anything but a key press.
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        if (click || (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                              key->key() == Qt::Key_Space))) {
            base::RunHandler([] { OpenAddress(WebSiteAddress()); }, this);
            // Consumes the event, so that Enter does not go on to the dialog, which could take it
            // as a press of a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
