#include "settings/DirectoryEdit.h"

#include "views/Handlers.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

DirectoryEdit::DirectoryEdit(const QString& name, const QString& label, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    Edit = new QLineEdit(this);
    Edit->setAccessibleName(label);
    BrowseButton = new QToolButton(this);
    BrowseButton->setText("...");
    BrowseButton->setToolTip("Browse for the folder");
    BrowseButton->setAccessibleName("Browse for the folder");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(Edit, 1);
    row->addWidget(BrowseButton);
    setFocusProxy(Edit);
    platform::ConnectHandler(BrowseButton, &QToolButton::clicked, this,
                             &DirectoryEdit::BrowseButtonClick);
}

QString DirectoryEdit::text() const {
    return Edit->text();
}

void DirectoryEdit::setText(const QString& text) {
    Edit->setText(text);
}

void DirectoryEdit::ChooseFolder() {
    const QString start = Edit->text().trimmed();
    const QString chosen = FolderChooser
                               ? FolderChooser(start)
                               : QFileDialog::getExistingDirectory(this, "Set save folder", start,
                                                                   QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        Edit->setText(chosen);
}
