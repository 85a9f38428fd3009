#pragma once
// Reports a traffic view's changes to assistive technology, coalesced.
//
// Traffic changes the text hundreds of times a second: a line appended, the caret moved after
// it, lines cut at the top by auto clear. An event per change, each carrying its text, would
// flood the reader and the accessibility bus (and a reader speaks far slower than that anyway).
// So changes are gathered into spans of the text and reported at most once per FlushIntervalMs:
// the first change after a quiet spell (the user's typing, a single line) is reported on the
// next pass of the event loop, and while traffic streams the reports follow every
// FlushIntervalMs. A report is one insert, remove or update event per changed span (a streaming
// view has one or two: the lines appended at the end, those cut at the top; at most MaxSpans,
// the closest joined beyond that), then a caret event when the caret moved and a selection
// event when the selection changed. Keys, mouse and focus also ask for a report, so the user's
// caret moves are told at once, and so does a caret or selection the program places (Find Next
// selects what it found while its dialog keeps the focus).
//
// Spans are kept in the positions of the current text, so a reader that applies the events one
// after the other arrives at the current text. Removed text is no longer in the store when a
// change is seen, so it is reported as that many spaces (the count is what readers use to keep
// their offsets). The events go out through SendAccessibleEvent (AccessibleEvents.h); while
// nobody takes them, no text is gathered.
//
// The text an event carries is built, converted and copied onto the accessibility bus in the
// event loop's thread, a few nanoseconds a character; a cut of a full view removes megabytes and
// a fast device appends megabytes a second. So one pass of the event loop reports at most
// PassCharacters characters (inserted and removed together): a larger change goes out in pieces
// on the passes that follow every BacklogIntervalMs, the newest text first (the last span first,
// its end first), which is what a reader wants to hear about. What is still to be reported stays
// in the spans, so a change that catches up with text not reported yet (a cut reaching lines
// whose report is pending) merges with it, and text that is gone before it was told costs
// nothing. The caret or selection event follows once everything is told, when the reader's
// offsets are those of the view again.
//
// Threads: GUI thread only.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <vector>

namespace views {

class TrafficView;

class TrafficViewChanges : public QObject {
public:
    static constexpr int FlushIntervalMs = 100;
    static constexpr std::size_t MaxSpans = 4;
    static constexpr int PassCharacters = 1 << 17;
    static constexpr int BacklogIntervalMs = 4;

    // Starts reporting the changes of `view` (once per view; it lives as the view's child).
    static void Follow(TrafficView* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TrafficViewChanges(TrafficView* view);

    // Characters [position, position + added) of the current text replaced `removed` of the
    // text last reported.
    struct Span {
        int position;
        int removed;
        int added;
    };

    void Changed(int position, int removed, int added);
    void JoinClosest();
    int Gap(std::size_t n) const;
    void Schedule();
    void Flush();
    // Reports what fits into `budget` characters of span n (its old characters at `at` in the
    // text the reader knows) and leaves the rest in the span; returns the characters used.
    int ReportSpan(std::size_t n, int at, int budget);
    void SendCaret();

    TrafficView* view_;
    std::vector<Span> spans_;
    QTimer flush_;
    QElapsedTimer sinceFlush_;
    int caret_ = 0;
    int selectionStart_ = 0;
    int selectionLength_ = 0;
};

} // namespace views
