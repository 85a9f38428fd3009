#pragma once
// Title panel of a window that docks into the main window: the window's caption on the left and
// a flat close button on the right. The main window installs it as the title bar of the dock
// that holds the window, so a docked window is dragged out by this panel. GUI thread only.

#include <QFrame>

class QLabel;
class QToolButton;

class DockTitlePanel : public QFrame {
    Q_OBJECT
public:
    // Named "titlePanel" (the send window names its own "sendTitlePanel"), its close button
    // "dockedCloseButton".
    DockTitlePanel(const QString& caption, QWidget* parent);

    void SetCaption(const QString& caption);
    QString Caption() const;

    // Hides the window; the window connects it.
    QToolButton* dockedCloseButton = nullptr;

signals:
    // A mouse button went down on the panel itself (not on the close button).
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* caption_ = nullptr;
};
