// The traffic view pump into the receive view and the search output, with the filter, auto clear
// and auto-save staging, on fake views, timers, clock and device.

#include "SendEngineFixture.h"
#include "support/FakeClock.h"
#include "support/FakeDevice.h"
#include "support/FakeRichEdit.h"
#include "support/FakeTimer.h"
#include "support/MessageRecorder.h"
#include "support/TempFolder.h"
#include "text/TextCodec.h"
#include "traffic/ReceiveFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>

using testsupport::SendEngineTest;
using testsupport::U;
using text::ColorRef;
using traffic::PrefixColor;

namespace {

constexpr ColorRef Blue = 0xC80000; // received
constexpr ColorRef Red = 0x0000C8;  // sent

TEST_F(SendEngineTest, TimersStartAsTheEngineNeedsThem) {
    EXPECT_EQ(pumpTimer().interval, 1u);
    EXPECT_TRUE(pumpTimer().enabled);
    EXPECT_EQ(periodicTimer().interval, 10u);
    EXPECT_FALSE(periodicTimer().enabled);
    EXPECT_EQ(engine.Figures().ActiveEdit(), &showEdit);
}

// The pump timer runs only while there is something to show or a trigger to step: an idle
// window costs no ticks, and the connection's news starts it again.
TEST_F(SendEngineTest, PumpTimerStopsWhenIdleAndNewsStartsIt) {
    Pump();
    EXPECT_FALSE(pumpTimer().enabled);
    QueueReceived({9, 0, 0, 1}, "01");
    EXPECT_TRUE(pumpTimer().enabled);
    Pump();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.001] 01\r"));
    EXPECT_FALSE(pumpTimer().enabled);

    // Armed triggers count time on the ticks, so the timer keeps running for them.
    settings.ReceiveTriggerEnabled = 1;
    ApplyDisplay();
    engine.Triggers().SetArmed(true);
    engine.Pump().WakePump();
    Pump();
    EXPECT_TRUE(pumpTimer().enabled);
    engine.Triggers().SetArmed(false);
    Pump();
    EXPECT_FALSE(pumpTimer().enabled);

    // Held, the news does not start it; the hand-driven tick still shows the lines.
    engine.Pump().SetRunning(false);
    QueueReceived({9, 0, 0, 2}, "02");
    EXPECT_FALSE(pumpTimer().enabled);
    engine.Pump().PumpTick();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.001] 01\r[09:00:00.002] 02\r"));
}

// Each traffic line: the grey prefix then the data (and the line break) in its own colour.
TEST_F(SendEngineTest, PrefixesAndColoursForTheFourDisplayModes) {
    struct Case {
        uint8_t showTime, showRxTx;
        std::string received, sent;
    };
    const Case cases[] = {
        {1, 1, "[09:15:02.347 Rx] 01 02\r", "[09:15:02.351 Tx] 0D 0A\r"},
        {1, 0, "[09:15:02.347] 01 02\r", "[09:15:02.351] 0D 0A\r"},
        {0, 1, "[R x] 01 02\r", "[T x] 0D 0A\r"},
        {0, 0, "01 02 ", "0D 0A "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.showTime) * 10 + c.showRxTx);
        showEdit.Clear();
        settings.ShowTime = c.showTime;
        settings.ShowRxTx = c.showRxTx;
        ApplyDisplay();
        QueueReceived({9, 15, 2, 347}, "01 02");
        QueueSent({9, 15, 2, 351}, "0D 0A");
        Pump();
        ASSERT_EQ(showEdit.Text(), U(c.received + c.sent));
        const int prefix =
            int(c.received.find(']') == std::string::npos ? 0 : c.received.find(']') + 2);
        for (int i = 0; i < int(c.received.size()); ++i)
            ASSERT_EQ(showEdit.ColorAt(i), i < prefix ? PrefixColor : Blue) << i;
        for (int i = 0; i < int(c.sent.size()); ++i)
            ASSERT_EQ(showEdit.ColorAt(int(c.received.size()) + i), i < prefix ? PrefixColor : Red)
                << i;
        EXPECT_EQ(showEdit.AttrAt(0).font, "Courier New");
    }
}

// The switches are the settings record's own: a switch flipped in the record holds from the next
// line on, for the prefix and the display mode alike, with nothing applied in between.
TEST_F(SendEngineTest, DisplaySwitchesAreReadFromTheRecordForEveryLine) {
    settings.ShowTime = 0;
    settings.ShowRxTx = 0;
    ApplyDisplay();
    QueueReceived({9, 15, 2, 347}, "01 02");
    Pump();
    settings.ShowTime = 1;
    QueueReceived({9, 15, 2, 348}, "03");
    Pump();
    settings.ShowSending = 0;
    QueueSent({9, 15, 2, 349}, "0D");
    Pump();
    EXPECT_EQ(showEdit.Text(), U("01 02 [09:15:02.348] 03\r"));
}

// Find all copies receive-view lines as the view shows them: any character survives, the prefix
// goes in grey and the text in the given colour, and only the search output takes them.
TEST_F(SendEngineTest, ViewLinesGoIntoTheSearchOutputOnly) {
    findEdit.InsertAtCaret(u"kept\n");
    const std::u16string text = u"\u2400\t\u00e9\u4e2d 0D";
    engine.Pump().AppendLine(findEdit, u"[09:15:02.347 Rx] ", Blue, text);
    engine.Pump().AppendLine(findEdit, u"", Red, u"no prefix");
    engine.Pump().AppendLine(showEdit, u"[x] ", Blue, u"ignored");
    engine.Pump().AppendLine(sendEdit, u"[x] ", Blue, u"ignored");

    const std::u16string first = u"[09:15:02.347 Rx] " + text + u"\r";
    ASSERT_EQ(findEdit.Text(), u"kept\r" + first + u"no prefix\r");
    for (int i = 0; i < int(first.size()); ++i)
        ASSERT_EQ(findEdit.ColorAt(5 + i), i < 18 ? PrefixColor : Blue) << i;
    EXPECT_EQ(findEdit.ColorAt(5 + int(first.size())), Red);
    EXPECT_EQ(findEdit.AttrAt(5).font, "Courier New");
    EXPECT_EQ(showEdit.TextLength(), 0);
    EXPECT_EQ(sendEdit.TextLength(), 0);
}

// A view that takes 15 ms per insertion, as a slow machine might.
class SlowView final : public testsupport::FakeRichEdit {
public:
    explicit SlowView(testsupport::FakeClock& clock) : clock_(clock) {}
    void InsertAtCaret(std::u16string_view text) override {
        clock_.Advance(15);
        FakeRichEdit::InsertAtCaret(text);
    }

private:
    testsupport::FakeClock& clock_;
};

TEST_F(SendEngineTest, ABusyViewGetsTheRestOfTheBatchOnLaterTicksInOrder) {
    SlowView slow(clock);
    traffic::TrafficEngine slowEngine{settings, sendEdit, findEdit, slow, comm, timers, clock};
    settings.ShowTime = 1;
    settings.ShowReceiving = 1;
    for (int i = 0; i < 5; ++i)
        QueueReceived({9, 0, 0, 0}, "0" + std::to_string(i));
    slowEngine.Pump().PumpTick(); // two inserts per line (prefix, data): two lines fit in 40 ms
    EXPECT_EQ(traffic::ContentLineCount(slow), 2);
    QueueReceived({9, 0, 0, 0}, "05");
    slowEngine.Pump().PumpTick();
    slowEngine.Pump().PumpTick();
    EXPECT_EQ(traffic::ContentLineCount(slow), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(slow.LineText(i), u"[09:00:00.000] 0" + U(std::to_string(i)));
}

// A view whose insertions are free but whose end of a batch (the layout of what was added) takes
// 2 ms per line added in the batch.
class LateLayoutView final : public testsupport::FakeRichEdit {
public:
    explicit LateLayoutView(testsupport::FakeClock& clock) : clock_(clock) {}
    void InsertAtCaret(std::u16string_view text) override {
        added_ += int(std::count(text.begin(), text.end(), u'\n'));
        FakeRichEdit::InsertAtCaret(text);
    }
    void EndBatch() override {
        clock_.Advance(uint32_t(2 * added_));
        added_ = 0;
    }

private:
    testsupport::FakeClock& clock_;
    int added_ = 0;
};

TEST_F(SendEngineTest, TheTickBudgetCoversTheLayoutAtTheEndOfTheBatch) {
    LateLayoutView late(clock);
    traffic::TrafficEngine lateEngine{settings, sendEdit, findEdit, late, comm, timers, clock};
    settings.ShowTime = 1;
    settings.ShowReceiving = 1;
    const auto queue = [&](int count) {
        for (int i = 0; i < count; ++i)
            QueueReceived({9, 0, 0, 0}, "01");
    };
    // The first batch teaches the pump what the end of a batch costs.
    queue(10);
    lateEngine.Pump().PumpTick();
    ASSERT_EQ(traffic::ContentLineCount(late), 10);

    queue(100);
    int shown = 10;
    for (int tick = 0; shown < 110; ++tick) {
        ASSERT_LT(tick, 20) << "the backlog does not drain";
        const uint32_t began = clock.TickCount();
        lateEngine.Pump().PumpTick();
        const int now = traffic::ContentLineCount(late);
        EXPECT_GT(now, shown) << "every tick shows at least one line";
        EXPECT_LE(clock.TickCount() - began, traffic::PumpBudgetMs) << "tick " << tick;
        shown = now;
    }
}

TEST_F(SendEngineTest, HiddenDirectionsStillFeedTheTrigger) {
    settings.ShowSending = 0;
    settings.ShowReceiving = 1;
    ApplyDisplay();
    QueueSent({9, 0, 0, 0}, "0D 0A");
    Pump();
    EXPECT_EQ(showEdit.TextLength(), 0);
    EXPECT_FALSE(engine.Pump().LastReceived());
    EXPECT_EQ(engine.Triggers().ReceiveState(), 1);

    comm.Monitoring = 0; // paused
    QueueReceived({9, 0, 0, 1}, "01 03");
    Pump();
    EXPECT_EQ(showEdit.TextLength(), 0);
    ASSERT_TRUE(engine.Pump().LastReceived());
    EXPECT_EQ(engine.Pump().LastReceived()->Bytes, "\x01\x03");

    engine.Pump().PumpTick(); // a tick without lines empties it (the idle timer no longer ticks)
    EXPECT_FALSE(engine.Pump().LastReceived());
}

// The rows name columns of the data as shown: in hex form a byte's pair, in character form the
// two characters from 3 * ByteNumber - 2 on (of a sent line as typed).
TEST_F(SendEngineTest, FilterRowsDecideWhichLinesShow) {
    const auto hex = [](std::string_view pairs) {
        return engine::TrafficData::Of(text::HexToBytes(pairs), true);
    };
    const auto chars = [](std::string_view bytes) {
        return engine::TrafficData::Of(std::string(bytes), false);
    };
    struct Case {
        std::vector<std::pair<int, std::string>> rows;
        engine::TrafficData data;
        bool shown;
    };
    const Case cases[] = {
        {{{2, "0A"}}, hex("01 0A 03"), true},
        {{{2, "0A"}}, hex("01 0B 03"), false},
        {{{2, "0a"}}, hex("01 0A 03"), false}, // case counts
        {{{1, "01"}, {2, "03"}}, hex("01 03 00"), true},
        {{{1, "01"}, {2, "03"}}, hex("01 04 00"), false},
        {{{1, "01"}, {2, "03"}}, hex("02 03 00"), false},
        {{{4, "0A"}}, hex("01 02 03"), false}, // too short
        {{{3, "03"}}, hex("01 02 03"), true},  // the last byte
        {{{2, "0"}}, hex("01 02 03"), false},  // half a pair is not the pair
        {{{0, "FF"}}, hex("01 02 03"), true},  // an empty row never rejects
        {{{1, "41"}}, hex("41"), true},
        {{{-5, "01"}}, hex("01 02"), true}, // a position below 1 counts as 1
        {{{1, "AB"}}, chars("ABCDEFG"), true},
        {{{2, "DE"}}, chars("ABCDEFG"), true}, // characters 4 and 5
        {{{2, "BC"}}, chars("ABCDEFG"), false},
        {{{2, "de"}}, chars("ABCDEFG"), false},
        {{{3, "G"}}, chars("ABCDEFG"), true}, // one character left: a one-character value
        {{{3, "GH"}}, chars("ABCDEFG"), false},
        {{{4, "J"}}, chars("ABCDEFG"), false},
        {{{1, "\x01\r"}}, chars("\x01\r\n"), true},
        {{{1, "a\\"}}, *engine::SendDataOf("a\\rb", false), true}, // as typed: "a\\rb"
        {{{2, "b"}}, *engine::SendDataOf("a\\rb", false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data.Text());
        settings = SettingsRecord{};
        ApplyFreshSettings(settings);
        settings.FilterEnabled = 1;
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            settings.FilterList[r].ByteNumber = c.rows[r].first;
            settings.FilterList[r].ByteValue.Set(c.rows[r].second);
        }
        EXPECT_EQ(traffic::PassesFilter(settings, c.data), c.shown);
        settings.FilterEnabled = 0;
        EXPECT_TRUE(traffic::PassesFilter(settings, c.data));
    }
}

TEST_F(SendEngineTest, FilteredLinesAreNotShownButTriggerStillSeesThem) {
    settings.FilterEnabled = 1;
    settings.FilterList[0].ByteNumber = 2;
    settings.FilterList[0].ByteValue.Set("0A");
    engine.AutoSave().SetEnabled(true);
    QueueReceived({9, 0, 0, 0}, "01 0A 03");
    QueueReceived({9, 0, 0, 1}, "01 0B 03");
    Pump();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.000] 01 0A 03\r"));
    EXPECT_EQ(findEdit.Text(), showEdit.Text()); // nor staged for auto save
    ASSERT_TRUE(engine.Pump().LastReceived());
    EXPECT_EQ(engine.Pump().LastReceived()->Bytes, "\x01\x0B\x03");
}

TEST_F(SendEngineTest, AutoClearKeepsTheNewestLines) {
    settings.AutoClearEnabled = 1;
    settings.AutoClearLines = 2000;
    settings.AutoClearKeepLines = 1000;
    settings.AsciiReceive = 1; // lines of numbers, shown as characters
    ApplyDisplay();
    for (int i = 1; i <= 2000; ++i)
        QueueReceived({9, 0, 0, 0}, std::to_string(i));
    Pump();
    EXPECT_EQ(traffic::ContentLineCount(showEdit), 2000);
    QueueReceived({9, 0, 0, 0}, "2001");
    Pump();
    EXPECT_EQ(traffic::ContentLineCount(showEdit), 1000);
    EXPECT_EQ(showEdit.LineText(0), u"[09:00:00.000] 1002");
    EXPECT_EQ(showEdit.LineText(999), u"[09:00:00.000] 2001");
    EXPECT_EQ(showEdit.CaretPosition(), showEdit.TextLength());

    settings.AutoClearEnabled = 0;
    for (int i = 0; i < 1500; ++i)
        QueueReceived({9, 0, 0, 0}, "x");
    Pump();
    EXPECT_EQ(traffic::ContentLineCount(showEdit), 2500);
}

// Every third shown line hands the staged lines to the writer, which writes them as a file named
// by the saving time, coloured as shown; the search output starts empty again.
TEST_F(SendEngineTest, AutoSaveHandsEveryNLinesToTheWriterAndEmptiesTheStage) {
    testsupport::TempFolder folder;
    settings.AutoSaveLines = 3;
    settings.AutoSaveFolder.Set(folder.String());
    settings.ShowSending = 1;
    ApplyDisplay();
    engine.AutoSave().SetEnabled(true);

    QueueReceived({9, 0, 0, 0}, "01");
    QueueSent({9, 0, 0, 1}, "02");
    Pump();
    EXPECT_EQ(traffic::ContentLineCount(findEdit), 2);
    EXPECT_FALSE(engine.AutoSave().Writer().Busy());
    QueueReceived({9, 0, 0, 2}, "03");
    QueueReceived({9, 0, 0, 3}, "04");
    Pump();
    EXPECT_EQ(findEdit.Text(), U("[09:00:00.003] 04\r")); // the fourth starts the next file
    for (int i = 0; i < 500 && engine.AutoSave().Writer().Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> files = testsupport::FileNames(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(\d{14}\.rtf)"))) << files[0];

    testsupport::FakeRichEdit reread;
    ASSERT_TRUE(reread.LoadFromBytes(testsupport::FileBytes(folder.Path() / files[0]), true));
    ASSERT_EQ(reread.LineCount(), 3);
    EXPECT_EQ(reread.LineText(0), u"[09:00:00.000] 01");
    EXPECT_EQ(reread.LineText(2), u"[09:00:00.002] 03");
    EXPECT_EQ(reread.ColorAt(0), PrefixColor);
    EXPECT_EQ(reread.ColorAt(reread.LineStart(1) + 15), Red);
    EXPECT_EQ(reread.ColorAt(reread.LineStart(2) + 15), Blue);

    // "Save Remaining" writes the rest, and then nothing is pending.
    EXPECT_TRUE(engine.AutoSave().Pending());
    engine.AutoSave().SaveRemaining();
    EXPECT_EQ(findEdit.TextLength(), 0);
    for (int i = 0; i < 500 && engine.AutoSave().Writer().Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(testsupport::FileNames(folder.Path()).size(), 2u);
    EXPECT_FALSE(engine.AutoSave().Pending());
}

// Paced, a stream of lines reaches the view in batches: the first line after a quiet spell at
// once, the next ones once the pace has passed since the last batch began (in order, none lost),
// and on every tick while a receive trigger is armed. The timer keeps ticking for held lines.
TEST_F(SendEngineTest, PacedPumpDrawsAStreamInBatches) {
    engine.Pump().SetDrawPace(25);
    clock.Set(1000);
    QueueReceived({9, 0, 0, 1}, "01");
    Pump();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.001] 01\r"));

    clock.Advance(5);
    QueueReceived({9, 0, 0, 2}, "02");
    Pump();
    clock.Advance(10);
    QueueReceived({9, 0, 0, 3}, "03");
    Pump();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.001] 01\r"));
    EXPECT_TRUE(pumpTimer().enabled);
    clock.Advance(10); // 25 ms after the first batch began
    Pump();
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.001] 01\r[09:00:00.002] 02\r[09:00:00.003] 03\r"));

    settings.ReceiveTriggerEnabled = 1;
    ApplyDisplay();
    engine.Triggers().SetArmed(true);
    clock.Advance(1);
    QueueReceived({9, 0, 0, 4}, "04");
    Pump();
    EXPECT_EQ(showEdit.LineText(3), u"[09:00:00.004] 04");
    engine.Triggers().SetArmed(false);

    clock.Advance(1);
    QueueReceived({9, 0, 0, 5}, "05");
    Pump();
    EXPECT_EQ(showEdit.LineCount(), 5); // held: four lines and the empty last one
    clock.Advance(24);
    Pump();
    EXPECT_EQ(showEdit.LineText(4), u"[09:00:00.005] 05");
}

} // namespace
