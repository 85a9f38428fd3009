#pragma once
// The About window: the program's icon, name and version and the web site's address, which
// opens in the browser when clicked. Placed by its owner, the main window. GUI thread only.

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    // A click on the address, or Enter or Space while it has the focus, opens it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // Fills in the title, version and address and places the window over its owner.
    void ShowDetails();

    QLabel* programIconLabel = nullptr;
    QLabel* programTitleLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* webSiteLabel = nullptr;        // "Web Site:"
    QLabel* webSiteAddressLabel = nullptr; // the web site's address, a link
};
