// The traffic view pump's marks in the view (a backlog passed over, lines the connection dropped),
// terminal display, and the auto-save copy against the view, on fake views, timers, clock and
// device.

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

// A backlog past the limit: the oldest lines not shown yet are passed over down to half the limit,
// the view marks the gap with the bytes it did not show (hidden directions not counted), and auto
// save still gets every line in order.
TEST_F(SendEngineTest, AnOverfullBacklogIsMarkedInTheViewAndStillAutoSaved) {
    testsupport::TempFolder folder;
    settings.AutoSaveLines = 10000;
    settings.AutoSaveFolder.Set(folder.String());
    settings.ShowTime = 1;
    settings.ShowSending = 0;
    ApplyDisplay();
    engine.AutoSave().SetEnabled(true);
    engine.Pump().SetBacklogLimit(100);

    QueueReceived({9, 0, 0, 0}, "AA");
    Pump();
    QueueSent({9, 0, 0, 1}, "01 02 03 04 05 06 07 08 09 0A"); // hidden: passed over, not counted
    for (int i = 1; i <= 9; ++i)
        QueueReceived({9, 0, 0, i}, "0" + std::to_string(i) + " FF 7E");
    Pump(); // 9 x 23 + 44 bytes waiting; 7 lines and the hidden one go
    EXPECT_EQ(engine.Pump().DroppedBytes(), 7u * 3u);
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.000] AA\r... 21 bytes not shown ...\r"
                                 "[09:00:00.008] 08 FF 7E\r[09:00:00.009] 09 FF 7E\r"));
    const int mark = showEdit.LineStart(1);
    EXPECT_EQ(showEdit.ColorAt(mark), PrefixColor);
    EXPECT_EQ(showEdit.ColorAt(showEdit.LineStart(2) + 15), Blue);

    QueueReceived({9, 0, 0, 10}, "10");
    Pump(); // within the limit again: nothing more passed over, no second mark
    EXPECT_EQ(engine.Pump().DroppedBytes(), 21u);
    EXPECT_EQ(showEdit.LineText(4), u"[09:00:00.010] 10");

    engine.AutoSave().SaveRemaining();
    for (int i = 0; i < 500 && engine.AutoSave().Writer().Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::vector<std::string> files = testsupport::FileNames(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    testsupport::FakeRichEdit saved;
    ASSERT_TRUE(saved.LoadFromBytes(testsupport::FileBytes(folder.Path() / files[0]), true));
    ASSERT_EQ(saved.LineCount(), 11);
    EXPECT_EQ(saved.LineText(0), u"[09:00:00.000] AA");
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(saved.LineText(i),
                  U("[09:00:00.00" + std::to_string(i) + "] 0" + std::to_string(i) + " FF 7E"));
    EXPECT_EQ(saved.LineText(10), u"[09:00:00.010] 10");
}

// The mark counts one byte in the grammar of one.
TEST_F(SendEngineTest, AMarkOfOneByteSaysByte) {
    engine.Pump().SetBacklogLimit(10);
    QueueReceived({9, 0, 0, 1}, "01");
    QueueReceived({9, 0, 0, 2}, "02"); // 34 characters of lines waiting: the first is passed over
    Pump();
    EXPECT_EQ(showEdit.LineText(0), u"... 1 byte not shown ...");
}

// With auto save off the connection holds its queue to the view's limit: what it drops between
// two ticks never reaches the pump, and the view marks it like lines the pump passed over.
TEST_F(SendEngineTest, LinesTheConnectionDroppedAreMarkedInTheView) {
    settings.ShowTime = 1;
    settings.ShowSending = 0;
    ApplyDisplay();
    engine.Pump().SetBacklogLimit(100);
    QueueReceived({9, 0, 0, 0}, "AA");
    Pump(); // the pump hands its limit to the connection
    EXPECT_EQ(comm.LineQueueLimit.load(), 100u);
    QueueSent({9, 0, 0, 1}, "01 02 03 04 05 06 07 08 09 0A"); // hidden: dropped, not counted
    for (int i = 1; i <= 9; ++i)
        QueueReceived({9, 0, 0, i}, "0" + std::to_string(i) + " FF 7E");
    // The queue keeps at most 100 bytes: the hidden line and the first five received ones go.
    Pump();
    EXPECT_EQ(engine.Pump().DroppedBytes(), 5u * 3u);
    EXPECT_EQ(showEdit.Text(), U("[09:00:00.000] AA\r... 15 bytes not shown ...\r"
                                 "[09:00:00.006] 06 FF 7E\r[09:00:00.007] 07 FF 7E\r"
                                 "[09:00:00.008] 08 FF 7E\r[09:00:00.009] 09 FF 7E\r"));
    EXPECT_EQ(showEdit.ColorAt(showEdit.LineStart(1)), PrefixColor);

    // Auto save needs every line: while it is on the queue keeps them all, and the lines the
    // pump passes over are still staged for the file.
    settings.AutoSaveLines = 10000;
    engine.SetAutoSave(true);
    EXPECT_EQ(comm.LineQueueLimit.load(), 0u);
    for (int i = 1; i <= 9; ++i)
        QueueReceived({9, 0, 1, i}, "0" + std::to_string(i) + " FF 7E");
    Pump();
    EXPECT_EQ(engine.AutoSave().Writer().StagedLines(), 9u);
    EXPECT_EQ(engine.Pump().DroppedBytes(), 15u + 7u * 3u);
}

// In terminal display the mark takes a line of its own, and ASCII lines count their characters.
TEST_F(SendEngineTest, TheGapMarkStandsOnItsOwnLineInTerminalDisplay) {
    settings.ShowTime = 0;
    settings.ShowRxTx = 0;
    settings.AsciiReceive = 1;
    ApplyDisplay();
    engine.Pump().SetBacklogLimit(100);
    QueueReceived({9, 0, 0, 0}, "prompt>");
    Pump();
    for (int i = 0; i < 5; ++i)
        QueueReceived({9, 0, 0, 0}, "abcdefghij");
    Pump(); // 5 x 25 bytes waiting: three lines go
    EXPECT_EQ(engine.Pump().DroppedBytes(), 30u);
    EXPECT_EQ(showEdit.Text(), u"prompt>\r... 30 bytes not shown ...\rabcdefghijabcdefghij");
}

TEST_F(SendEngineTest, TerminalDisplayKeepsDeviceLineBreaksAndNothingElse) {
    settings.ShowTime = 0;
    settings.ShowRxTx = 0;
    settings.AsciiReceive = 1;
    ApplyDisplay();
    QueueReceived({9, 0, 0, 0}, "ok\r");
    QueueReceived({9, 0, 0, 10}, std::string("\nA\x01") + '\0' + "B");
    Pump();
    EXPECT_EQ(showEdit.Text(), u"ok\rA\u2401\u2400B");
}

// The auto-save copy is what the view shows, line breaks included: a CR ending one line and the
// LF starting the next are one break in both, so both count the same lines. Switched on after
// such a CR, the copy starts with what the view adds from then on.
TEST_F(SendEngineTest, AutoSaveCopyIsExactlyWhatTheViewShows) {
    settings.ShowTime = 0;
    settings.ShowRxTx = 0;
    settings.AsciiReceive = 1;
    settings.AutoSaveLines = 10000;
    ApplyDisplay();
    const std::vector<std::vector<std::string>> cases = {
        {"ok\r", "\nA"},
        {"ok\r\n", "B"},
        {"x\r", "\r\n", "\ny"},
        {"a\n", "\rb\r", "c"},
    };
    for (const auto& lines : cases) {
        SCOPED_TRACE(lines.front());
        showEdit.Clear();
        findEdit.Clear();
        engine.AutoSave().SetEnabled(true);
        for (const std::string& data : lines)
            QueueReceived({9, 0, 0, 0}, "" + data);
        Pump();
        EXPECT_EQ(findEdit.Text(), showEdit.Text());
        EXPECT_EQ(traffic::ContentLineCount(findEdit), traffic::ContentLineCount(showEdit));
    }
    EXPECT_EQ(showEdit.Text(), u"a\r\rb\rc"); // LF then CR: two breaks

    showEdit.Clear();
    findEdit.Clear();
    engine.AutoSave().SetEnabled(false);
    QueueReceived({9, 0, 0, 0}, "ok\r");
    Pump();
    engine.AutoSave().SetEnabled(true);
    QueueReceived({9, 0, 0, 10}, "\nA");
    Pump();
    EXPECT_EQ(showEdit.Text(), u"ok\rA");
    EXPECT_EQ(findEdit.Text(), u"A");
}

} // namespace
