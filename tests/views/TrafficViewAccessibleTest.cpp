// What a screen reader gets from the traffic view: its role and text read through the accessible
// text interface, the caret, selection and character geometry in step with the widget, and the
// view's changes reported without flooding the reader while traffic streams in.

#include "views/TrafficViewAccessible.h"
#include "TrafficViewSupport.h"
#include "support/GuiApp.h"
#include "traffic/TrafficText.h"
#include "traffic/ViewLines.h"
#include "views/AccessibleEvents.h"
#include "views/TrafficView.h"
#include "views/TrafficViewAccessibleChanges.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace {

using views::TrafficView;

// The text events a reader receives, in order, applied to the text it knew.
struct EventLog {
    QString text;
    int textEvents = 0;
    int caretEvents = 0;
    int selectionEvents = 0;
    int caret = -1;
    qsizetype longestEvent = 0; // characters inserted and removed by one event
    int splitPairs = 0;         // inserted texts that begin or end within a surrogate pair
    int outOfRange = 0;         // events whose range is not within the text as known

    void Take(QAccessibleEvent* event) {
        switch (event->type()) {
        case QAccessible::TextInserted: {
            auto* e = static_cast<QAccessibleTextInsertEvent*>(event);
            Apply(e->changePosition(), 0, e->textInserted());
            break;
        }
        case QAccessible::TextRemoved: {
            auto* e = static_cast<QAccessibleTextRemoveEvent*>(event);
            Apply(e->changePosition(), e->textRemoved().size(), QString());
            break;
        }
        case QAccessible::TextUpdated: {
            auto* e = static_cast<QAccessibleTextUpdateEvent*>(event);
            Apply(e->changePosition(), e->textRemoved().size(), e->textInserted());
            break;
        }
        case QAccessible::TextCaretMoved:
            caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            ++caretEvents;
            break;
        case QAccessible::TextSelectionChanged:
            caret = static_cast<QAccessibleTextSelectionEvent*>(event)->cursorPosition();
            ++selectionEvents;
            break;
        default:
            break;
        }
    }

    void Apply(qsizetype position, qsizetype removed, const QString& inserted) {
        ++textEvents;
        longestEvent = std::max(longestEvent, removed + inserted.size());
        if (!inserted.isEmpty() &&
            (inserted.front().isLowSurrogate() || inserted.back().isHighSurrogate()))
            ++splitPairs;
        if (position < 0 || position + removed > text.size())
            ++outOfRange;
        text.replace(position, removed, inserted);
    }
};

struct TrafficViewAccessibleTest : ::testing::Test {
    testsupport::WithGuiApp app;
    TrafficView view;

    TrafficViewAccessibleTest() {
        views::InstallTrafficViewAccessibility();
        views::InstallTrafficViewAccessibility(); // twice: installs once
        view.resize(400, 300);
        view.setAccessibleName(QStringLiteral("Received data"));
    }
    QAccessibleInterface* Accessible() { return QAccessible::queryAccessibleInterface(&view); }
    QAccessibleTextInterface* Text() { return Accessible()->textInterface(); }
    // The reader asks for the view (from then on its changes are followed), takes what is
    // reported up to now and reads the text.
    void Listen(EventLog& log) {
        ASSERT_NE(Text(), nullptr);
        testsupport::ProcessEventsUntil([] { return false; }, 250);
        log = EventLog{view.toPlainText()};
    }
    void Append(const std::u16string& line) {
        view.MoveCaretToEnd();
        view.InsertAtCaret(line);
    }
};

TEST_F(TrafficViewAccessibleTest, IsAMultiLineEditableTextNamedAsTheWidget) {
    QAccessibleInterface* accessible = Accessible();
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Received data"));
    EXPECT_TRUE(accessible->state().multiLine);
    EXPECT_FALSE(accessible->state().readOnly);
    EXPECT_NE(accessible->textInterface(), nullptr);
}

TEST_F(TrafficViewAccessibleTest, ReadsRangesAcrossBreaksAsTheWidgetHoldsThem) {
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\n\nlast"));
    const QString whole = view.toPlainText();
    QAccessibleTextInterface* text = Text();
    EXPECT_EQ(text->characterCount(), whole.size());
    const struct {
        int from, to;
    } ranges[] = {{0, 8}, {5, 12}, {8, 9}, {19, 24}, {0, int(whole.size())}, {20, 999}, {-3, 2}};
    for (const auto& r : ranges) {
        const int from = std::max(0, r.from);
        const int to = std::min(int(whole.size()), r.to);
        EXPECT_EQ(text->text(r.from, r.to), whole.mid(from, to - from)) << r.from << ".." << r.to;
    }
}

TEST_F(TrafficViewAccessibleTest, FindsCharactersWordsAndLinesAroundAnOffset) {
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\n\nlast"));
    QAccessibleTextInterface* text = Text();
    const struct {
        const char* kind;
        QString (QAccessibleTextInterface::*read)(int, QAccessible::TextBoundaryType, int*,
                                                  int*) const;
        QAccessible::TextBoundaryType boundary;
        int offset;
        QString expected;
        int start;
    } cases[] = {
        {"line at", &QAccessibleTextInterface::textAtOffset, QAccessible::LineBoundary, 12,
         "second line\n", 9},
        {"line at end", &QAccessibleTextInterface::textAtOffset, QAccessible::LineBoundary, 26,
         "last", 22},
        {"line before", &QAccessibleTextInterface::textBeforeOffset, QAccessible::LineBoundary, 12,
         "OK 01 02\n", 0},
        {"line after", &QAccessibleTextInterface::textAfterOffset, QAccessible::LineBoundary, 12,
         "\n", 21},
        {"word at", &QAccessibleTextInterface::textAtOffset, QAccessible::WordBoundary, 4, "01", 3},
        {"word after", &QAccessibleTextInterface::textAfterOffset, QAccessible::WordBoundary, 15,
         "line", 16},
        {"word before crosses a break", &QAccessibleTextInterface::textBeforeOffset,
         QAccessible::WordBoundary, 9, "\n", 8},
        {"char at", &QAccessibleTextInterface::textAtOffset, QAccessible::CharBoundary, 1, "K", 1},
        {"char after", &QAccessibleTextInterface::textAfterOffset, QAccessible::CharBoundary, 7,
         "\n", 8},
    };
    for (const auto& c : cases) {
        int start = -2;
        int end = -2;
        EXPECT_EQ((text->*c.read)(c.offset, c.boundary, &start, &end), c.expected) << c.kind;
        EXPECT_EQ(start, c.start) << c.kind;
        EXPECT_EQ(end, c.start + c.expected.size()) << c.kind;
    }
}

TEST_F(TrafficViewAccessibleTest, CaretAndSelectionFollowTheWidgetBothWays) {
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    QAccessibleTextInterface* text = Text();
    text->setCursorPosition(11);
    EXPECT_EQ(view.CaretPosition(), 11);
    view.SetCaretPosition(4);
    EXPECT_EQ(text->cursorPosition(), 4);
    EXPECT_EQ(text->selectionCount(), 0);

    view.Select(3, 9);
    int start = -1;
    int end = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 12);

    text->setSelection(0, 10, 15);
    EXPECT_EQ(view.SelectionStart(), 10);
    EXPECT_EQ(view.SelectionLength(), 5);
    text->addSelection(1, 2); // the view has one selection: the new one replaces it
    EXPECT_EQ(view.SelectionStart(), 1);
    EXPECT_EQ(view.SelectionLength(), 1);
    text->removeSelection(0);
    EXPECT_FALSE(view.HasSelection());
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST_F(TrafficViewAccessibleTest, PointsAndCharacterRectanglesMeetOnTheSameCharacter) {
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    view.show();
    QAccessibleTextInterface* text = Text();
    for (int position : {0, 1, 7, 8, 9, 15, 21, 24}) {
        const QRect rect = text->characterRect(position);
        ASSERT_TRUE(rect.isValid()) << position;
        EXPECT_EQ(text->offsetAtPoint(rect.center()), position) << position;
    }
    // Characters further along a line lie further right, lines further down lie lower.
    EXPECT_GT(text->characterRect(2).left(), text->characterRect(1).left());
    EXPECT_GT(text->characterRect(9).top(), text->characterRect(0).top());
    // The rectangles are on the screen: the view's own position counts.
    view.move(50, 70);
    EXPECT_EQ(text->characterRect(0).topLeft(),
              view.viewport()->mapToGlobal(view.CaretRect(0).topLeft()));
}

EventLog* log_ = nullptr;

// The offscreen platform has no accessibility: QAccessible::updateAccessibility drops every
// event there, update handler or not. The events are taken where the view hands them to Qt.
struct Recording {
    explicit Recording(EventLog& log) {
        log_ = &log;
        views::SetAccessibleEventSink([](QAccessibleEvent* event) {
            if (log_ && event->object() && event->object()->inherits("views::TrafficView"))
                log_->Take(event);
        });
    }
    ~Recording() {
        views::SetAccessibleEventSink(nullptr);
        log_ = nullptr;
    }
};

TEST_F(TrafficViewAccessibleTest, CaretMovesAreToldAsCaretMovesAndSelectionsAsSelections) {
    // Readers speak the character or line reached on a caret move and the selected text on a
    // selection change; a move without a selection is no selection change.
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    view.show();
    EventLog log;
    Recording recording(log);
    Listen(log);
    const struct {
        const char* step;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool caretMoves;
        bool selectionChanges;
    } steps[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, true, false},
        {"down", Qt::Key_Down, Qt::NoModifier, true, false},
        {"shift right", Qt::Key_Right, Qt::ShiftModifier, true, true},
        {"shift right again", Qt::Key_Right, Qt::ShiftModifier, true, true},
        {"end drops the selection", Qt::Key_End, Qt::NoModifier, true, true},
        {"home", Qt::Key_Home, Qt::NoModifier, true, false},
    };
    for (const auto& s : steps) {
        const int caretEvents = log.caretEvents;
        const int selectionEvents = log.selectionEvents;
        trafficviewtest::Key(view, s.key, s.modifiers);
        ASSERT_TRUE(testsupport::ProcessEventsUntil([&] {
            return log.caretEvents + log.selectionEvents > caretEvents + selectionEvents;
        })) << s.step;
        EXPECT_EQ(log.caretEvents - caretEvents, int(s.caretMoves)) << s.step;
        EXPECT_EQ(log.selectionEvents - selectionEvents, int(s.selectionChanges)) << s.step;
        EXPECT_EQ(log.caret, view.CaretPosition()) << s.step;
    }
}

TEST_F(TrafficViewAccessibleTest, ACaretOrSelectionTheProgramPlacesIsToldWithoutAKey) {
    // Find Next selects what it found in the view while the find dialog keeps the focus; a
    // reader may place the caret itself. Nothing else changes then that would ask for a report.
    view.setPlainText(QStringLiteral("OK 01 02\nsecond line\nlast"));
    EventLog log;
    Recording recording(log);
    Listen(log);
    view.Select(9, 6);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return log.selectionEvents == 1; }, 2000));
    EXPECT_EQ(log.caretEvents, 1);
    EXPECT_EQ(log.caret, 15);
    Text()->setCursorPosition(22);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return log.caretEvents == 2; }, 2000));
    EXPECT_EQ(log.selectionEvents, 2);
    EXPECT_EQ(log.caret, 22);
}

TEST_F(TrafficViewAccessibleTest,
       ABurstOfTrafficIsReportedAsTheLinesCutAndAddedAndRebuildsTheText) {
    view.setPlainText(QStringLiteral("old line\n").repeated(500));
    EventLog log;
    Recording recording(log);
    Listen(log);
    for (int n = 0; n < 1000; ++n)
        Append(u"RX 0A 0B 0C\n");
    view.DeleteTextBefore(view.LineStart(400)); // auto clear cuts at the top
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return log.textEvents > 0; }));
    testsupport::ProcessEventsUntil([] { return false; }, 250);
    EXPECT_EQ(log.textEvents, 2); // the lines cut and the lines added
    EXPECT_EQ(log.caretEvents, 1);
    EXPECT_EQ(log.selectionEvents, 0);
    EXPECT_EQ(log.text, view.toPlainText());
}

TEST_F(TrafficViewAccessibleTest, StreamingTrafficSendsBoundedEventsAndTheReaderKeepsUp) {
    EventLog log;
    Recording recording(log);
    Listen(log);
    QElapsedTimer clock;
    clock.start();
    int lines = 0;
    // A line per pass of the event loop, as the traffic pump delivers them; now and then the
    // user edits in the middle and auto clear cuts at the top.
    while (clock.elapsed() < 400 || lines < 200) {
        Append(u"RX " + std::u16string(1, char16_t(u'A' + lines % 26)) + u"\n");
        if (++lines % 50 == 0) {
            view.DeleteTextBefore(view.LineStart(10));
            view.SetCaretPosition(view.LineStart(view.LineCount() / 2) + 1);
            view.InsertAtCaret(u"typed");
        }
        QApplication::processEvents();
    }
    const qint64 elapsed = clock.elapsed();
    testsupport::ProcessEventsUntil([] { return false; }, 250);
    // At most one report per flush interval (and one for the first change after a quiet
    // spell), each of at most MaxSpans spans, where a line a pass would be a report a line.
    const qint64 reports = (elapsed + 250) / views::TrafficViewChanges::FlushIntervalMs + 2;
    EXPECT_LE(log.textEvents, reports * qint64(views::TrafficViewChanges::MaxSpans));
    EXPECT_LT(log.textEvents, lines);
    EXPECT_EQ(log.text, view.toPlainText());
}

TEST_F(TrafficViewAccessibleTest, AReaderFollowingEveryEventKeepsTheTextThroughBurstsCutsAndMarks) {
    constexpr int Pass = views::TrafficViewChanges::PassCharacters;
    // The reader knows more text than a pass tells, so a cut of it goes out in pieces.
    view.setPlainText(QStringLiteral("old line 0A 0B 0C 0D 0E 0F 10 11\n").repeated(6000));
    ASSERT_GT(view.TextLength(), Pass);
    EventLog log;
    Recording recording(log);
    Listen(log);
    const auto line = [&](int n) {
        const std::u16string hex = n % 7 ? u"0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16" : u"FF";
        traffic::InsertTraffic(view, {u"[09:00:00.000] ", hex + u"\n"}, 0x0000FF);
    };
    // A burst far beyond what one pass tells, as the pump appends it.
    constexpr int Burst = 12000;
    for (int n = 0; n < Burst; ++n)
        line(n);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return log.textEvents > 0; }));
    ASSERT_LT(log.text.size(), view.TextLength()); // the rest of the burst still to be told
    // Auto clear cuts the old lines and lines not told yet; the pump marks what it passed over
    // and goes on.
    traffic::KeepLastLines(view, Burst / 3);
    traffic::InsertTraffic(view, {{}, u"... 4096 bytes not shown ...\n"}, traffic::PrefixColor);
    for (int n = 0; n < 50; ++n)
        line(n);
    ASSERT_TRUE(testsupport::ProcessEventsUntil([&] { return log.caret == view.CaretPosition(); }));
    EXPECT_EQ(log.text, view.toPlainText());
    EXPECT_EQ(log.outOfRange, 0);
    // No event carries more than a pass's worth (a piece may take the other half of a pair).
    EXPECT_LE(log.longestEvent, Pass + 1);
    // The caret is told once everything is, in the offsets the reader knows.
    EXPECT_EQ(log.caret, int(log.text.size()));
}

TEST_F(TrafficViewAccessibleTest, PiecesOfALongInsertKeepSurrogatePairsWhole) {
    std::u16string faces;
    for (int n = 0; n < views::TrafficViewChanges::PassCharacters; ++n)
        faces += u"\U0001F600";
    // One more character at the end moves where the pieces start by one: one of the two would
    // start between the halves of a pair.
    for (const std::u16string end : {u"\n", u"!\n"}) {
        view.setPlainText(QString());
        EventLog log;
        Recording recording(log);
        Listen(log);
        traffic::InsertTraffic(view, {u"[09:00:01.000] ", faces + end}, 0x0000FF);
        ASSERT_TRUE(
            testsupport::ProcessEventsUntil([&] { return log.caret == view.CaretPosition(); }));
        EXPECT_GT(log.textEvents, 1);
        EXPECT_EQ(log.splitPairs, 0);
        EXPECT_EQ(log.text, view.toPlainText());
    }
}

} // namespace
