#include "views/TrafficViewAccessibleChanges.h"

#include "views/AccessibleEvents.h"
#include "views/TrafficView.h"
#include "views/Utf16Text.h"

#include <QAccessible>
#include <QMouseEvent>

#include <algorithm>

namespace views {

namespace {
const QString Name = QStringLiteral("TrafficViewChanges");
} // namespace

void TrafficViewChanges::Follow(TrafficView* view) {
    if (!view->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly))
        new TrafficViewChanges(view);
}

TrafficViewChanges::TrafficViewChanges(TrafficView* view) : QObject(view), view_(view) {
    setObjectName(Name);
    caret_ = view->CaretPosition();
    selectionStart_ = view->SelectionStart();
    selectionLength_ = view->SelectionLength();
    flush_.setSingleShot(true);
    connect(&flush_, &QTimer::timeout, this, &TrafficViewChanges::Flush);
    connect(view, &TrafficView::ContentsChange, this, &TrafficViewChanges::Changed);
    connect(view, &TrafficView::CaretPlaced, this, &TrafficViewChanges::Schedule);
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
}

bool TrafficViewChanges::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
        Schedule();
        break;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
            Schedule();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TrafficViewChanges::Changed(int position, int removed, int added) {
    // The spans touching [position, position + removed) merge with the change into one.
    auto first = std::find_if(spans_.begin(), spans_.end(),
                              [&](const Span& s) { return s.position + s.added >= position; });
    auto last = first;
    int lo = position;
    int hi = position + removed;
    int grown = 0; // what the merged spans replaced, less their current length
    for (; last != spans_.end() && last->position <= position + removed; ++last) {
        lo = std::min(lo, last->position);
        hi = std::max(hi, last->position + last->added);
        grown += last->removed - last->added;
    }
    const Span merged{lo, hi - lo + grown, hi - lo - removed + added};
    for (auto after = last; after != spans_.end(); ++after)
        after->position += added - removed;
    auto at = spans_.erase(first, last);
    if (merged.removed != 0 || merged.added != 0)
        spans_.insert(at, merged);
    if (spans_.size() > MaxSpans)
        JoinClosest();
    Schedule();
}

// Joins the two neighbouring spans with the fewest characters between them.
void TrafficViewChanges::JoinClosest() {
    std::size_t best = 0;
    for (std::size_t n = 1; n + 1 < spans_.size(); ++n) {
        if (Gap(n) < Gap(best))
            best = n;
    }
    const Span a = spans_[best];
    const Span b = spans_[best + 1];
    const int gap = Gap(best);
    spans_[best] = {a.position, a.removed + gap + b.removed, a.added + gap + b.added};
    spans_.erase(spans_.begin() + std::ptrdiff_t(best) + 1);
}

int TrafficViewChanges::Gap(std::size_t n) const {
    return spans_[n + 1].position - (spans_[n].position + spans_[n].added);
}

void TrafficViewChanges::Schedule() {
    if (flush_.isActive())
        return;
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : FlushIntervalMs;
    flush_.start(int(std::max<qint64>(0, FlushIntervalMs - since)));
}

void TrafficViewChanges::Flush() {
    sinceFlush_.start();
    if (!AccessibleEventsWanted()) {
        // Nobody listens (the reader went away): just keep the positions.
        spans_.clear();
        caret_ = view_->CaretPosition();
        selectionStart_ = view_->SelectionStart();
        selectionLength_ = view_->SelectionLength();
        return;
    }
    // The newest span first. The spans before span n shift its place in the reader's text by
    // what they add less what they remove.
    int budget = PassCharacters;
    for (std::size_t n = spans_.size(); n-- > 0 && budget > 0;) {
        int shift = 0;
        for (std::size_t before = 0; before < n; ++before)
            shift += spans_[before].added - spans_[before].removed;
        budget -= ReportSpan(n, spans_[n].position - shift, budget);
    }
    if (!spans_.empty()) {
        flush_.start(BacklogIntervalMs);
        return;
    }
    SendCaret();
}

int TrafficViewChanges::ReportSpan(std::size_t n, int at, int budget) {
    Span& span = spans_[n];
    const text::LineStore& store = view_->Store();
    const auto added = [&](int from, int to) { return ToQString(store.Text(from, to, u'\n')); };
    if (span.removed + span.added <= budget) {
        const int used = span.removed + span.added;
        const QString removed(span.removed, u' ');
        if (span.removed == 0) {
            QAccessibleTextInsertEvent event(view_, at,
                                             added(span.position, span.position + span.added));
            SendAccessibleEvent(&event);
        } else if (span.added == 0) {
            QAccessibleTextRemoveEvent event(view_, at, removed);
            SendAccessibleEvent(&event);
        } else {
            QAccessibleTextUpdateEvent event(view_, at, removed,
                                             added(span.position, span.position + span.added));
            SendAccessibleEvent(&event);
        }
        spans_.erase(spans_.begin() + std::ptrdiff_t(n));
        return used;
    }
    // Too long for this pass: the end of what it adds goes in after the old characters, so the
    // rest of the span stays one span; then the old characters go, once nothing is left to add.
    int used = 0;
    if (span.added > 0) {
        const int end = span.position + span.added;
        int length = std::min(span.added, budget);
        // A piece does not start between the two halves of a surrogate pair.
        if (length < span.added &&
            QChar::isLowSurrogate(store.Text(end - length, end - length + 1)[0]))
            ++length;
        QAccessibleTextInsertEvent event(view_, at + span.removed, added(end - length, end));
        SendAccessibleEvent(&event);
        span.added -= length;
        used += length;
    }
    if (span.added == 0 && used < budget && span.removed > 0) {
        const int length = std::min(span.removed, budget - used);
        QAccessibleTextRemoveEvent event(view_, at + span.removed - length, QString(length, u' '));
        SendAccessibleEvent(&event);
        span.removed -= length;
        used += length;
    }
    if (span.removed == 0 && span.added == 0)
        spans_.erase(spans_.begin() + std::ptrdiff_t(n));
    return used;
}

void TrafficViewChanges::SendCaret() {
    const int caret = view_->CaretPosition();
    const int start = view_->SelectionStart();
    const int length = view_->SelectionLength();
    // A reader speaks what the caret reached on a caret move and the selected text on a
    // selection change, so a move is told as a move, with or without a selection; without one,
    // the selection's start is only the caret and no selection changed.
    if (caret != caret_) {
        QAccessibleTextCursorEvent event(view_, caret);
        SendAccessibleEvent(&event);
    }
    if (length != selectionLength_ || (length != 0 && start != selectionStart_)) {
        QAccessibleTextSelectionEvent event(view_, start, start + length);
        event.setCursorPosition(caret);
        SendAccessibleEvent(&event);
    }
    caret_ = caret;
    selectionStart_ = start;
    selectionLength_ = length;
}

} // namespace views
