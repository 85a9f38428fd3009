#pragma once
// A dialog whose controls come later: it carries its name, caption and size and can be opened
// and closed, and shows nothing that would pretend to work. GUI thread only.

#include <QDialog>

class QPushButton;
class QVBoxLayout;

class ShellDialog : public QDialog {
    Q_OBJECT
public:
    ShellDialog(const QString& objectName, const QString& caption, QSize size, QWidget* parent);

    QPushButton* closeButton = nullptr;

protected:
    // Where a subclass puts the controls it already has, above the Close button.
    QVBoxLayout* bodyLayout = nullptr;
};
