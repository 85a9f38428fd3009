/*
 * Carries a platform message box request through Qt: ShowQtMessageBox builds the box, has
 * ConfigureMessageBox fill it, runs it modally and translates the result with AnswerOf. A box that
 * ends with no button clicked gets its answer from the request's button set instead.
 */
#include "app/QtMessageBox.h"

#include <QCoreApplication>

void ConfigureMessageBox(QMessageBox& box, const platform::MessageBoxRequest& request) {
    using platform::MsgButtons;
    using platform::MsgIcon;
    box.setWindowTitle(request.caption.empty() ? QCoreApplication::applicationName()
                                               : QString::fromStdString(request.caption));
    box.setText(QString::fromStdString(request.text));
    // Qt otherwise guesses the format from the content, and text that looks like markup would be
    // shown as rich text.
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
    // A button set added here also needs its answers in AnswerOf and a case for the unanswered box
    // in ShowQtMessageBox.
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

platform::MsgAnswer AnswerOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Yes:
        return platform::MsgAnswer::Yes;
    case QMessageBox::No:
        return platform::MsgAnswer::No;
    case QMessageBox::Cancel:
        return platform::MsgAnswer::Cancel;
    // Takes in the Ok button and any value without a case above, so a new kind of button would be
    // answered as Ok until it has its own case.
    default:
        return platform::MsgAnswer::Ok;
    }
}

platform::MsgAnswer ShowQtMessageBox(const platform::MessageBoxRequest& request) {
    // The cast is unchecked, so owner has to point to a QWidget or be null.
    QMessageBox box(static_cast<QWidget*>(request.owner));
    ConfigureMessageBox(box, request);
    const int result = box.exec();
    // A box that ends without an answer (the program is ending) answers what leaves things as
    // they are.
    if (!box.clickedButton()) {
        // AnswerOf would turn a result that matches no button into Ok, and an unanswered OkCancel
        // box would then count as agreement.
        switch (request.buttons) {
        case platform::MsgButtons::YesNo:
            return platform::MsgAnswer::No;
        case platform::MsgButtons::OkCancel:
            return platform::MsgAnswer::Cancel;
        case platform::MsgButtons::Ok:
            return platform::MsgAnswer::Ok;
        }
    }
    return AnswerOf(QMessageBox::StandardButton(result));
}
