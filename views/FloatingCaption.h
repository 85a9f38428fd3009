#pragma once
// The caption bar of a dockable window while it floats: the window's title, drawn the way the
// style draws a window caption, and a close button. The floating window has no frame of its own
// (a window that is dragged into a dock site is moved by the program, not by the window
// manager), so this bar is what the user moves it by: a press on the bar outside the close
// button is left to the window, which follows the mouse and docks where it is released over a
// free site. GUI thread only.

#include <QWidget>

class QToolButton;

class FloatingCaption : public QWidget {
    Q_OBJECT
public:
    // `window` is the floating window whose title the bar shows; it becomes the parent.
    explicit FloatingCaption(QWidget* window);

    QToolButton* floatingCloseButton = nullptr;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A double click neither docks nor floats the window: where it goes is decided by a drop.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Repaints when the window's title changes (the send window's title carries the caret).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};
