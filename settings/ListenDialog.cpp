/*
 * Pairs the port already chosen with a second one picked from a list and passes the pick on
 * through a hook. The constructor only builds empty controls, so Offer has to run before a
 * showing: it fills them and decides whether the button can be pressed. Listen then takes the
 * pick, closes the dialog and calls the hook. The list keeps its selection between openings, and
 * Offer uses that to bring back the previous pick.
 */
#include "settings/ListenDialog.h"

#include "views/DialogFont.h"
#include "views/Handlers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A read-only field that a screen reader names by its label.
QLineEdit* ShownField(QWidget* parent, const char* name, const QString& label) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(label);
    field->setReadOnly(true);
    return field;
}

} // namespace

ListenDialog::ListenDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("listenDialog");
    setWindowTitle("Listen on Two Ports");
    setFont(DialogFont());
    buildUi();
}

void ListenDialog::buildUi() {
    firstPortEdit = ShownField(this, "firstPortEdit", "First port");
    secondPortList = new QComboBox(this);
    secondPortList->setObjectName("secondPortList");
    secondPortList->setAccessibleName("Second port");
    secondPortList->setMinimumWidth(200);
    lineSettingsEdit = ShownField(this, "lineSettingsEdit", "Line settings");
    directionsLabel = new QLabel(
        "What the first port receives shows as received lines, what the second port receives "
        "as sent lines, in the order of their time stamps. Neither port is written to.",
        this);
    directionsLabel->setObjectName("directionsLabel");
    directionsLabel->setWordWrap(true);

    listenButton = new QPushButton("Listen", this);
    listenButton->setObjectName("listenButton");
    // As the dialog's default button, Enter presses it without the user having to move the focus
    // there.
    listenButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    cancelButton->setObjectName("cancelButton");

    auto* fields = new QFormLayout;
    fields->addRow("First port:", firstPortEdit);
    fields->addRow("Second port:", secondPortList);
    fields->addRow("Line settings:", lineSettingsEdit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(listenButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addWidget(directionsLabel);
    column->addLayout(buttons);

    views::ConnectHandler(listenButton, &QPushButton::clicked, this, &ListenDialog::Listen);
    views::ConnectHandler(cancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void ListenDialog::Offer(const QString& firstPort, const QString& lineSettings,
                         const QStringList& ports) {
    firstPortEdit->setText(firstPort);
    lineSettingsEdit->setText(lineSettings);
    // Read before clear(), which would wipe the current text along with the items.
    const QString chosen = secondPortList->currentText();
    secondPortList->clear();
    // The first port is skipped so that a port can't be paired with itself.
    for (const QString& port : ports)
        if (port != firstPort)
            secondPortList->addItem(port);
    // The second port chosen last time stays chosen while it is offered; otherwise the port
    // that follows the first in the list (a second adapter comes after the first).
    const int after = int(ports.indexOf(firstPort)) + 1;
    // With ports A, B, C and first port B, after is 2 and next is C. A first port that isn't in
    // the list gives indexOf -1, so after is 0; a first port at the end gives after equal to the
    // size. Neither has a follower, and the list then stays on its first item.
    const QString next = after > 0 && after < ports.size() ? ports[after] : QString();
    if (const int at = secondPortList->findText(chosen); at >= 0)
        secondPortList->setCurrentIndex(at);
    else if (const int at = secondPortList->findText(next); at >= 0)
        secondPortList->setCurrentIndex(at);
    // Listening needs two different ports, so with no first port, or no other port to offer, the
    // button stays grey.
    listenButton->setEnabled(!firstPort.isEmpty() && secondPortList->count() > 0);
}

void ListenDialog::Listen() {
    // The hook gets this copy, taken before the dialog closes. With no hook set or no port picked,
    // the dialog just closes.
    const QString second = secondPortList->currentText();
    close();
    if (OnListen && !second.isEmpty())
        OnListen(second);
}
