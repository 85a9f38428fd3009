#pragma once
// The About window: the program's icon, name and version and the web site's address, which
// opens in the browser when clicked. Placed by its owner, the main window. GUI thread only.

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* Label3 = nullptr; // the program's title
    QLabel* Label4 = nullptr; // version
    QLabel* Label9 = nullptr; // "Web Site:"
    QLabel* Label7 = nullptr; // the web site's address, a link

    // Handlers.
    void FormShow();
    void Label7Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
};
