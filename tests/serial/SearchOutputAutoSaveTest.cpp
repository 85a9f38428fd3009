// Auto save's lines in the search output: the pump shows them there beside what Find All put
// there, and a hand-over takes only them out.

#include "SendEngineFixture.h"
#include "support/FakeRichEdit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using platform::ColorRef;
using testsupport::SendEngineTest;
using testsupport::U;

namespace {

constexpr ColorRef Blue = 0xC80000; // received

// What Find All put into the search output is in no file: a hand-over (every N lines, or "Save
// Remaining") takes only auto save's own lines out of the view, wherever the found ones stand.
TEST_F(SendEngineTest, HandOversTakeOnlyAutoSaveLinesOutOfTheSearchOutput) {
    testsupport::TempFolder folder;
    settings.AutoSaveLines = 3;
    settings.AutoSaveFolder.Set(folder.String());
    engine.AutoSaveEnabled = true;

    Queue("R[09:00:00.000]01");
    Pump();
    engine.AppendLine(findEdit, u"[08:00:00.000] ", Blue, u"xyz"); // as Find All does
    Queue("R[09:00:00.001]02");
    Pump();
    EXPECT_EQ(findEdit.Text(), U("[09:00:00.000] 01\r[08:00:00.000] xyz\r[09:00:00.001] 02\r"));
    engine.SaveRemaining();
    EXPECT_EQ(findEdit.Text(), U("[08:00:00.000] xyz\r"));
    EXPECT_EQ(findEdit.ColorAt(15), Blue);

    for (const char* line : {"R[09:00:00.002]03", "R[09:00:00.003]04", "R[09:00:00.004]05"})
        Queue(line);
    Pump();
    EXPECT_EQ(findEdit.Text(), U("[08:00:00.000] xyz\r"));
    // Lines auto save gave the view go with a cut of the view's oldest lines too.
    Queue("R[09:00:00.005]06");
    Pump();
    serial::KeepLastLines(findEdit, 1);
    engine.SaveRemaining();
    EXPECT_EQ(findEdit.Text(), u"");
    for (int i = 0; i < 500 && engine.AutoSaveWriter->Busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::u16string> saved;
    for (const std::string& name : testsupport::FileNames(folder.Path())) {
        testsupport::FakeRichEdit reread;
        ASSERT_TRUE(reread.LoadFromBytes(testsupport::FileBytes(folder.Path() / name), true));
        for (int i = 0; i < reread.LineCount(); ++i)
            saved.push_back(reread.LineText(i));
    }
    EXPECT_EQ(saved, (std::vector<std::u16string>{u"[09:00:00.000] 01", u"[09:00:00.001] 02",
                                                  u"[09:00:00.002] 03", u"[09:00:00.003] 04",
                                                  u"[09:00:00.004] 05", u"[09:00:00.005] 06"}));
}
} // namespace
