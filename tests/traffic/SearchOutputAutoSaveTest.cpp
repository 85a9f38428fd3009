// Auto save in the pump: its lines in the search output beside what Find All put there, of which
// a hand-over takes only its own out; and what it holds at the end of the program.

#include "SendEngineFixture.h"
#include "support/AutoSaveLines.h"
#include "support/FakeRichEdit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testsupport::SavedLines;
using testsupport::SendEngineTest;
using testsupport::U;
using text::ColorRef;

namespace {

constexpr ColorRef Blue = 0xC80000; // received

class AutoSaveInThePump : public SendEngineTest {
protected:
    // Auto save on: a file every `lines` lines into the folder.
    void SwitchOn(int lines) {
        settings.AutoSaveLines = lines;
        settings.AutoSaveFolder.Set(folder.String());
        engine.AutoSave().SetEnabled(true);
    }
    testsupport::TempFolder folder;
};

// What Find All put into the search output is in no file: a hand-over (every N lines, or "Save
// Remaining") takes only auto save's own lines out of the view, wherever the found ones stand.
TEST_F(AutoSaveInThePump, HandOversTakeOnlyAutoSaveLinesOutOfTheSearchOutput) {
    SwitchOn(3);
    QueueReceived({9, 0, 0, 0}, "01");
    Pump();
    engine.Pump().AppendLine(findEdit, u"[08:00:00.000] ", Blue, u"xyz"); // as Find All does
    QueueReceived({9, 0, 0, 1}, "02");
    Pump();
    EXPECT_EQ(findEdit.Text(), U("[09:00:00.000] 01\r[08:00:00.000] xyz\r[09:00:00.001] 02\r"));
    engine.AutoSave().SaveRemaining();
    EXPECT_EQ(findEdit.Text(), U("[08:00:00.000] xyz\r"));
    EXPECT_EQ(findEdit.ColorAt(15), Blue);

    for (int i = 3; i <= 5; ++i)
        QueueReceived({9, 0, 0, i - 1}, "0" + std::to_string(i));
    Pump();
    EXPECT_EQ(findEdit.Text(), U("[08:00:00.000] xyz\r"));
    // Lines auto save gave the view go with a cut of the view's oldest lines too.
    QueueReceived({9, 0, 0, 5}, "06");
    Pump();
    traffic::KeepLastLines(findEdit, 1);
    engine.AutoSave().SaveRemaining();
    EXPECT_EQ(findEdit.Text(), u"");
    for (int i = 0; i < 500 && engine.AutoSave().Writer().Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(SavedLines(folder.Path()),
              (std::vector<std::u16string>{u"[09:00:00.000] 01", u"[09:00:00.001] 02",
                                           u"[09:00:00.002] 03", u"[09:00:00.003] 04",
                                           u"[09:00:00.004] 05", u"[09:00:00.005] 06"}));
}

// At the end every line the view got or would have got is written: the staged ones, however
// few, and the ones not drawn yet (taken by the pump or still queued), which the view then
// marks as not shown should the program go on.
TEST_F(AutoSaveInThePump, AtTheEndEveryLineTheViewGotOrWouldHaveGotIsWritten) {
    SwitchOn(100);
    QueueReceived({9, 0, 0, 0}, "01");
    Pump();
    QueueReceived({9, 0, 0, 1}, "02");
    QueueReceived({9, 0, 0, 2}, "03 04");

    const traffic::AutoSaver::Left left = engine.WriteAutoSaveAtExit();
    EXPECT_EQ(left.lines, 0u) << left.error;
    EXPECT_EQ(SavedLines(folder.Path()),
              (std::vector<std::u16string>{u"[09:00:00.000] 01", u"[09:00:00.001] 02",
                                           u"[09:00:00.002] 03 04"}));
    QueueReceived({9, 0, 0, 3}, "05");
    Pump();
    EXPECT_EQ(showEdit.Text(),
              U("[09:00:00.000] 01\r... 3 bytes not shown ...\r[09:00:00.003] 05\r"));
}

} // namespace
