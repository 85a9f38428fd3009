/*
 * Builds the bare frame of a dialog: an empty body area above a button row with Close, which
 * rejects the dialog.
 */
#include "views/ShellDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

ShellDialog::ShellDialog(const QString& objectName, const QString& caption, QSize size,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(size);

    auto* outer = new QVBoxLayout(this);
    bodyLayout = new QVBoxLayout;
    outer->addLayout(bodyLayout, 1);

    auto* buttons = new QDialogButtonBox(this);
    closeButton = buttons->addButton(QDialogButtonBox::Close);
    closeButton->setObjectName("closeButton");
    // Close carries the reject role, so the box reports it through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}
