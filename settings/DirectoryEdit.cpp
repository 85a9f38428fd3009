/*
 * Joins a line edit and a browse button into one folder field whose only path state is the line
 * edit's text: text and setText pass it through unchanged, and the browse button starts the
 * chooser from it and writes the choice back.
 */
#include "settings/DirectoryEdit.h"

#include "views/Handlers.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

DirectoryEdit::DirectoryEdit(const QString& name, const QString& label, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    folderPathEdit = new QLineEdit(this);
    folderPathEdit->setObjectName("folderPathEdit");
    folderPathEdit->setAccessibleName(label);
    browseFolderButton = new QToolButton(this);
    browseFolderButton->setObjectName("browseFolderButton");
    browseFolderButton->setText("...");
    browseFolderButton->setToolTip("Browse for the folder");
    browseFolderButton->setAccessibleName("Browse for the folder");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(folderPathEdit, 1);
    row->addWidget(browseFolderButton);
    // Focus given to the whole field goes on to the line edit, so a label with this widget as its
    // buddy leads straight to the path.
    setFocusProxy(folderPathEdit);
    views::ConnectHandler(browseFolderButton, &QToolButton::clicked, this,
                          &DirectoryEdit::ChooseFolder);
}

QString DirectoryEdit::text() const {
    return folderPathEdit->text();
}

void DirectoryEdit::setText(const QString& text) {
    folderPathEdit->setText(text);
}

void DirectoryEdit::ChooseFolder() {
    // Only the chooser's start is trimmed; text() still returns surrounding spaces, so callers
    // trim for themselves.
    const QString start = folderPathEdit->text().trimmed();
    const QString chosen = FolderChooser
                               ? FolderChooser(start)
                               : QFileDialog::getExistingDirectory(this, "Set save folder", start,
                                                                   QFileDialog::ShowDirsOnly);
    // An empty answer means the chooser was cancelled, and the typed path is kept.
    if (!chosen.isEmpty())
        folderPathEdit->setText(chosen);
}
