/*
 * Translates between the toolkit-free message box request and a QMessageBox. ShowQtMessageBox
 * builds the box, lets ConfigureMessageBox fill it and runs it modally, then converts the pressed
 * button with AnswerOf. A box that ended with no button pressed is answered from the request's
 * button set instead.
 */
#include "app/QtMessageBox.h"

#include <QCoreApplication>

void ConfigureMessageBox(QMessageBox& box, const base::MessageBoxRequest& request) {
    using base::MsgButtons;
    using base::MsgIcon;
    box.setWindowTitle(request.caption.empty() ? QCoreApplication::applicationName()
                                               : QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    // The default format lets Qt guess, and a text that holds something like "<b>" could then be
    // shown as markup instead of literally.
    box.setTextFormat(Qt::PlainText);
    switch (request.icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (request.buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
}

// Anything but Yes, No and Cancel becomes Ok, so the caller must deal with an unanswered box
// before coming here.
base::MsgAnswer AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return base::MsgAnswer::Yes;
    case QMessageBox::No:
        return base::MsgAnswer::No;
    case QMessageBox::Cancel:
        return base::MsgAnswer::Cancel;
    default:
        return base::MsgAnswer::Ok;
    }
}

base::MsgAnswer ShowQtMessageBox(const base::MessageBoxRequest& request) {
    // The owner arrives as void*, so it must have been stored from a QWidget*; a pointer to
    // another base of the same window could point elsewhere.
    QMessageBox box(static_cast<QWidget*>(request.owner));
    ConfigureMessageBox(box, request);
    const int result = box.exec();
    // A box that ends without an answer (the program is ending) answers what leaves things as
    // they are.
    if (!box.clickedButton()) {
        // The result names no pressed button here, and AnswerOf could turn it into Ok even for a
        // Yes/No box.
        switch (request.buttons) {
        case base::MsgButtons::YesNo:
            return base::MsgAnswer::No;
        case base::MsgButtons::OkCancel:
            return base::MsgAnswer::Cancel;
        case base::MsgButtons::Ok:
            return base::MsgAnswer::Ok;
        }
    }
    return AnswerOf(QMessageBox::StandardButton(result));
}
