#pragma once
// The four dock sites of the main window (left, top, right, bottom) and the two windows that
// dock there, the send window and the search output. Qt's dock areas are the sites and its
// separators their splitters; this class keeps them to the program's rules:
// - a site holds one window: while a window is dragged, the sites that either window holds are
//   closed to it (its own site too, until it has landed elsewhere);
// - a window dropped on a site opens it 250 px wide (left, right) or 150 px high (top, bottom);
// - a docked window shows its title panel (receivePanel) as its title bar; a floating one is a
// window
//   of its own with a caption bar, and its close button hides it like the title panel's;
// - a window that leaves a site floats at its own size (with the caption bar), not
//   at the site's, and a floating window always lies wholly on a screen;
// - the side and size of each window are written to the settings record when the user docks,
//   undocks, drags a splitter or resizes the main window, once the layout is ready (start-up's
//   own resizes record nothing), and restored from it at start-up.
// Side codes: 0 floating, 1 left, 2 top, 3 right, 4 bottom. GUI thread only.

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>

class QDockWidget;
class QMainWindow;
class QWidget;
class DockTitlePanel;
class FloatingCaption;
struct SettingsRecord;

class DockLayout : public QObject {
    Q_OBJECT
public:
    static constexpr int DropWidth = 250;  // left and right sites
    static constexpr int DropHeight = 150; // top and bottom sites

    // Makes the two docks, children of the window; top and bottom sites span its whole width.
    // layoutReady is read at every resize: while it is false nothing is recorded.
    DockLayout(QMainWindow& window, SettingsRecord& settings, const bool& layoutReady);

    QDockWidget* SendDock = nullptr;
    QDockWidget* FindDock = nullptr;

    // Puts a window into its dock. closed runs when the user closes the floating window (its
    // close button, or the window manager's close).
    void AttachSend(QWidget* window, DockTitlePanel* titlePanel, std::function<void()> closed);
    void AttachFind(QWidget* window, DockTitlePanel* titlePanel, std::function<void()> closed);

    // Docks each window at its stored side with its stored size (RestoreDockLayout); a window
    // whose side is 0, or a code that docks nowhere, floats at a fixed place over the main
    // window (the record keeps no floating position).
    void Restore();
    // A hidden window keeps its dock side and size and comes back there.
    void ShowWindows(bool send, bool find);

    // Whether a site takes a window: not while either window's side is that site.
    bool SiteAccepts(int32_t side) const;
    // The caption bar a window shows while it floats.
    FloatingCaption* CaptionOf(QDockWidget* dock) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Dockable {
        Dockable(int32_t& s, int32_t& w, int32_t& h, QPoint at)
            : side(s), width(w), height(h), floatAt(at) {}
        QDockWidget* dock = nullptr;
        DockTitlePanel* titlePanel = nullptr;
        FloatingCaption* caption = nullptr;
        int32_t& side;
        int32_t& width;
        int32_t& height;
        QPoint floatAt;  // where it floats at start-up, from the main window's corner
        QSize floatSize; // its size when it floats, caption bar included
        std::function<void()> closed;
        bool dragging = false; // a mouse button is down on its title bar
        // Where the mouse let it go, on the screen, until the drop has settled.
        std::optional<QPoint> grip;
    };

    void Attach(Dockable& w, QWidget* window, DockTitlePanel* titlePanel,
                std::function<void()> closed);
    Dockable* Find(QObject* dock);
    // Brings the stored side in line with where Qt put the window: a window that left its site
    // floats (side 0), a window that landed on a site gets the drop size there.
    void Settle(Dockable& w);
    void DockDrop(Dockable& w, int32_t side);
    void UnDock(Dockable& w);
    // Gives the floating window the bounds `at`, moved and cut to lie wholly on a screen.
    void LandOnScreen(Dockable& w, const QRect& at);
    void SiteResize(Dockable& w);
    void RestoreOne(Dockable& w);
    void ShowTitle(Dockable& w, bool docked);
    // Closes to every window the sites that either window holds.
    void CloseTakenSites();

    QMainWindow& window_;
    const bool& layoutReady_;
    Dockable send_;
    Dockable find_;
    bool restoring_ = false;
};
