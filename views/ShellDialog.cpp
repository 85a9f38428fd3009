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
    Body = new QVBoxLayout;
    outer->addLayout(Body, 1);

    auto* buttons = new QDialogButtonBox(this);
    CloseButton = buttons->addButton(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    outer->addWidget(buttons);
}
