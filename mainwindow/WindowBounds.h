#pragma once
// The main window's stored bounds against the screens that exist at start-up. A record written
// on a larger screen, on a screen that is no longer attached, or simply damaged must neither open
// a window larger than the screen (a 32767 x 32767 window takes gigabytes and seconds to draw)
// nor one the user cannot see or grab. Bounds that already fit are kept exactly. The same for a
// floating tool window, which must lie wholly on a screen. Pure: the caller passes the screens'
// available areas (GUI thread, as it reads them from the screens).

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <optional>

// The bounds as the settings record holds them: any 32-bit values, a damaged record included.
struct StoredBounds {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// A window is reachable on a screen when its top edge (where the title bar is) lies on that
// screen's available area over at least this many pixels (or its whole width, when narrower).
inline constexpr int ReachableEdge = 100;

// The bounds as given when the window is reachable on one of `areas`, fits that area and is no
// smaller than `minimum`. Otherwise the size is clamped to the area (at least `minimum`) and the
// window is moved the least that puts it inside the area; a window reachable on no screen goes
// onto the primary screen's area.
QRect FitToScreens(const StoredBounds& stored, const QSize& minimum, const QList<QRect>& areas,
                   const QRect& primary);

// A floating window wholly inside the available area of one screen: the one under `grip` (the
// point the mouse let it go by), else the one it overlaps most, else the primary screen's. Its
// size is bounded to that area (no smaller than `minimum`) and it is moved the least that puts it
// inside; a window inside it already (and no smaller than minimum) is kept exactly.
QRect KeepOnScreen(const QRect& window, const QSize& minimum, const std::optional<QPoint>& grip,
                   const QList<QRect>& areas, const QRect& primary);
