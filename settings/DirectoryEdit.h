#pragma once
// A folder edit: the path as text, and a browse button beside it that opens the folder chooser
// (hidden folders not shown) and puts the chosen folder into the text. Its two controls are
// named folderPathEdit and browseFolderButton. GUI thread only.

#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;

class DirectoryEdit : public QWidget {
    Q_OBJECT
public:
    // name: the object name; label: the label text beside it, which names the edit for screen
    // readers.
    DirectoryEdit(const QString& name, const QString& label, QWidget* parent);

    QString text() const;
    void setText(const QString& text);

    // The folder chooser; tests answer it through this (an empty name: cancelled).
    std::function<QString(const QString& start)> FolderChooser;

private:
    void ChooseFolder();

    QLineEdit* folderPathEdit = nullptr;
    QToolButton* browseFolderButton = nullptr; // "..."
};
