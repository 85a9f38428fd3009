#include "mainwindow/WindowBounds.h"

#include <algorithm>

namespace {

// Far beyond any screen, yet small enough that no sum of two of them overflows.
constexpr int64_t Limit = 1 << 24;

int Bounded(int32_t value) {
    return int(std::clamp<int64_t>(value, -Limit, Limit));
}

bool Reachable(const QRect& window, const QRect& area) {
    if (window.top() < area.top() || window.top() > area.bottom())
        return false;
    const int overlap =
        std::min(window.right(), area.right()) - std::max(window.left(), area.left()) + 1;
    return overlap >= std::min(ReachableEdge, window.width());
}

// The least move that brings [start, start + length) inside [low, high]; the low end wins when
// the length does not fit.
int Inside(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high + 1 - length));
}

// A window of the size wanted, clamped to the area (at least minimum), moved the least that puts
// it inside.
QRect Within(const QPoint& at, const QSize& wanted, const QSize& minimum, const QRect& area) {
    const QSize size = wanted.boundedTo(area.size()).expandedTo(minimum);
    return QRect(QPoint(Inside(at.x(), size.width(), area.left(), area.right()),
                        Inside(at.y(), size.height(), area.top(), area.bottom())),
                 size);
}

} // namespace

QRect FitToScreens(const StoredBounds& stored, const QSize& minimum, const QList<QRect>& areas,
                   const QRect& primary) {
    const QSize wanted(Bounded(stored.Width), Bounded(stored.Height));
    const QPoint at(Bounded(stored.Left), Bounded(stored.Top));
    const QRect window(at, wanted.expandedTo(QSize(1, 1)));

    QRect area = primary;
    bool reachable = false;
    for (const QRect& each : areas) {
        if (Reachable(window, each)) {
            area = each;
            reachable = true;
            break;
        }
    }
    const bool fits = wanted.width() >= minimum.width() && wanted.height() >= minimum.height() &&
                      wanted.width() <= area.width() && wanted.height() <= area.height();
    if (reachable && fits)
        return QRect(at, wanted);
    return Within(at, wanted, minimum, area);
}

QRect KeepOnScreen(const QRect& window, const QSize& minimum, const std::optional<QPoint>& grip,
                   const QList<QRect>& areas, const QRect& primary) {
    QRect area = primary;
    int64_t most = 0;
    for (const QRect& each : areas) {
        if (grip && each.contains(*grip)) {
            area = each;
            break;
        }
        const QRect common = each.intersected(window);
        if (const int64_t overlap = int64_t(common.width()) * common.height(); overlap > most) {
            area = each;
            most = overlap;
        }
    }
    return Within(window.topLeft(), window.size(), minimum, area);
}
