// Auto save's stage and writer: the stage holds what a view holds, files get free names and
// read back with their colours, a failing folder is reported once and retried on the clock,
// the lines waiting are bounded and counted, and the writer thread delivers what it was given.
// (A read-only folder: posix/AutoSaveReadOnlyTest.cpp.)

#include "traffic/AutoSave.h"
#include "base/Clock.h"
#include "support/AutoSaveLines.h"
#include "support/FakeClock.h"
#include "support/FakeRichEdit.h"
#include "support/TempFolder.h"
#include "traffic/TrafficEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <regex>
#include <string>
#include <thread>
#include <vector>

using text::ColorRef;
using namespace testsupport;

namespace {

std::string StampOf(std::time_t when) {
    const std::tm local = base::LocalTime(when);
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S", &local);
    return name;
}

} // namespace

// The stage takes pieces exactly as a view does, so its text, its line count and the file made
// of it agree with the view: breaks of every kind, lines flowing into one another, and a line
// longer than a view lets a paragraph grow.
TEST(AutoSaveStage, HoldsWhatAViewHoldsAndWritesItWithItsColours) {
    struct Piece {
        std::string text;
        ColorRef color;
    };
    const std::vector<std::vector<Piece>> cases = {
        {{"[1] ", Grey}, {"01 02\n", Blue}, {"[2] ", Grey}, {"03\n", Red}},
        {{"ok\r\nA", Blue}, {"B\rC", Red}, {"\n", Blue}},
        {{std::string(5000, 'x') + " " + std::string(12000, 'y'), Blue}, {"z", Red}},
        {{"no break at all", Blue}},
    };
    for (const auto& pieces : cases) {
        SCOPED_TRACE(pieces.front().text.substr(0, 10));
        traffic::StagedText stage;
        testsupport::FakeRichEdit view;
        for (const Piece& p : pieces) {
            stage.Append(U(p.text), p.color);
            view.SetInsertionColor(p.color);
            view.InsertAtCaret(U(p.text));
        }
        std::u16string shown = stage.text;
        std::replace(shown.begin(), shown.end(), u'\n', u'\r');
        EXPECT_EQ(shown, view.Text());
        EXPECT_EQ(int(stage.Lines()), traffic::ContentLineCount(view));

        testsupport::FakeRichEdit reread;
        ASSERT_TRUE(reread.LoadFromBytes(rtf::Write(stage.ToDocument()), true));
        ASSERT_EQ(reread.LineCount(), traffic::ContentLineCount(view));
        for (int i = 0; i < reread.LineCount(); ++i) {
            ASSERT_EQ(reread.LineText(i), view.LineText(i)) << i;
            for (int c = 0; c < int(reread.LineText(i).size()); ++c)
                ASSERT_EQ(reread.ColorAt(reread.LineStart(i) + c),
                          view.ColorAt(view.LineStart(i) + c))
                    << i << ":" << c;
        }
    }
}

TEST(AutoSaveStage, DroppingTheOldestLinesKeepsTheColoursOfTheRest) {
    traffic::StagedText stage;
    stage.Append(u"[1] ", Grey);
    stage.Append(u"one\n", Blue);
    stage.Append(u"[2] ", Grey);
    stage.Append(u"two\n[3] three", Red);
    stage.DropLines(1);
    EXPECT_EQ(stage.text, u"[2] two\n[3] three");
    EXPECT_EQ(stage.Lines(), 2u);
    const rtf::Document doc = stage.ToDocument();
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].text, u"[2] ");
    EXPECT_EQ(doc.paragraphs[0].runs[0].color, (rtf::Color{0x80, 0x80, 0x80}));
    EXPECT_EQ(doc.paragraphs[1].runs[0].color, (rtf::Color{0xC8, 0, 0}));
    stage.DropLines(5);
    EXPECT_EQ(stage.Lines(), 0u);
    EXPECT_TRUE(stage.text.empty());
}

class AutoSaveWriter : public ::testing::Test {
protected:
    testsupport::FakeClock clock;
    testsupport::TempFolder folder;
};

// Each hand-over is a file of its own, named by the second it is written in; names taken
// already (by an earlier file or another program) are skipped, never overwritten, and the names
// sort in the order the files were written.
TEST_F(AutoSaveWriter, EveryFileGetsAFreeNameAndNothingIsOverwritten) {
    traffic::AutoSaver saver(clock, false);
    // Files of this second and the next two stand in the way.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> foreign;
    for (int s = 0; s < 3; ++s) {
        foreign.push_back(StampOf(now + s) + ".rtf");
        std::ofstream(folder.Path() / foreign.back()) << "someone else's";
    }
    for (int batch = 0; batch < 4; ++batch) {
        StageLines(saver, batch * 3 + 1, 3);
        saver.HandOver(folder.String());
        ASSERT_TRUE(saver.Pass());
    }
    EXPECT_FALSE(saver.Pass()); // nothing waits
    std::vector<std::string> names = FileNames(folder.Path());
    ASSERT_EQ(names.size(), 7u);
    for (const std::string& name : foreign)
        EXPECT_EQ(FileBytes(folder.Path() / name), "someone else's");
    std::vector<std::string> ours;
    for (const std::string& name : names)
        if (std::find(foreign.begin(), foreign.end(), name) == foreign.end())
            ours.push_back(name);
    ASSERT_EQ(ours.size(), 4u);
    for (const std::string& name : ours)
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{14}_\d{3}\.rtf)"))) << name;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        testsupport::FakeRichEdit view;
        ASSERT_TRUE(view.LoadFromBytes(FileBytes(folder.Path() / ours[i]), true));
        EXPECT_EQ(view.LineCount(), 3);
        EXPECT_EQ(view.LineText(0), ExpectedLines(int(i) * 3 + 1, 1)[0]) << ours[i];
        EXPECT_EQ(view.ColorAt(0), Grey);
        EXPECT_EQ(view.ColorAt(int(view.LineText(0).find(u'd'))), Blue);
    }
    EXPECT_TRUE(saver.TakeReports().empty());
}

// A folder that goes away: one report, the lines kept, no attempt before the retry time, then
// the file with every kept line and the report that it works again.
TEST_F(AutoSaveWriter, AFailureIsReportedOnceAndRetriedEveryTenSeconds) {
    traffic::AutoSaver saver(clock, false);
    int told = 0; // the front end is told of each report as it is made
    saver.OnReport = [&told] { ++told; };
    const std::filesystem::path gone = folder.Path() / "gone";
    StageLines(saver, 1, 3);
    saver.HandOver(gone.string());
    EXPECT_FALSE(saver.Pass());
    EXPECT_EQ(told, 1);
    std::vector<traffic::AutoSaveReport> reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].trouble);
    EXPECT_NE(reports[0].text.find(gone.string()), std::string::npos) << reports[0].text;
    EXPECT_NE(reports[0].text.find("The 3 lines not saved yet are kept"), std::string::npos)
        << reports[0].text;

    // More lines fail too, silently, and wait behind the first.
    StageLines(saver, 4, 2);
    saver.HandOver(gone.string());
    clock.Advance(traffic::AutoSaver::RetryMs);
    EXPECT_FALSE(saver.Pass());
    EXPECT_TRUE(saver.TakeReports().empty());
    EXPECT_EQ(saver.WaitingLines(), 5u);

    std::filesystem::create_directory(gone);
    clock.Advance(traffic::AutoSaver::RetryMs - 1);
    EXPECT_FALSE(saver.Pass()); // still waiting
    EXPECT_TRUE(FileNames(gone).empty());
    clock.Advance(1);
    EXPECT_TRUE(saver.Pass());
    EXPECT_EQ(told, 2);
    reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].trouble);
    EXPECT_NE(reports[0].text.find("No line was lost."), std::string::npos) << reports[0].text;
    // Working again: the rest goes at once.
    EXPECT_TRUE(saver.Pass());
    EXPECT_EQ(SavedLines(gone), ExpectedLines(1, 5));
    EXPECT_EQ(saver.WaitingLines(), 0u);
}

// Lines that cannot be written are bounded: past the limit the oldest go so that the kept count
// remains, and the report of the first write that works counts them. (Small bounds here; the
// program's are 120,000 and 100,000, as its views'.)
constexpr traffic::AutoSaveBounds SmallBounds{120, 100};

TEST_F(AutoSaveWriter, WaitingLinesAreBoundedAndTheDroppedOnesCounted) {
    traffic::AutoSaver saver(clock, false, SmallBounds);
    const std::filesystem::path gone = folder.Path() / "gone";
    StageLines(saver, 1, 60);
    saver.HandOver(gone.string());
    EXPECT_FALSE(saver.Pass());
    StageLines(saver, 61, 60);
    saver.HandOver(gone.string());
    EXPECT_EQ(saver.WaitingLines(), 120u);
    StageLines(saver, 121, 1);
    saver.HandOver(gone.string());
    EXPECT_EQ(saver.WaitingLines(), 100u);
    EXPECT_EQ(saver.TakeReports().size(), 1u); // the failure only

    std::filesystem::create_directory(gone);
    saver.RetryNow(gone.string()); // as "Save Remaining" does
    while (saver.Pass()) {
    }
    const std::vector<traffic::AutoSaveReport> reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("\n\n21 lines could not be kept"), std::string::npos)
        << reports[0].text;
    EXPECT_EQ(SavedLines(gone), ExpectedLines(22, 100));
}

// A writer that works but cannot keep up: the drop is reported when it begins and once the
// writer has caught up.
TEST_F(AutoSaveWriter, FallingBehindIsReportedAndSoIsCatchingUp) {
    traffic::AutoSaver saver(clock, false, SmallBounds);
    for (int batch = 0; batch < 3; ++batch) {
        StageLines(saver, batch * 50 + 1, 50);
        saver.HandOver(folder.String());
    }
    EXPECT_EQ(saver.WaitingLines(), 100u);
    std::vector<traffic::AutoSaveReport> reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].trouble);
    EXPECT_NE(reports[0].text.find("falls behind"), std::string::npos) << reports[0].text;
    EXPECT_TRUE(saver.Pass());
    EXPECT_TRUE(saver.TakeReports().empty()); // not caught up yet
    EXPECT_TRUE(saver.Pass());
    reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].trouble);
    EXPECT_NE(reports[0].text.find("\n\n50 lines could not be kept"), std::string::npos);
    EXPECT_EQ(SavedLines(folder.Path()), ExpectedLines(51, 100));
}

// With its thread: hand-overs from this thread become files on the writer's, and what was
// handed over before the end is still written.
TEST_F(AutoSaveWriter, TheThreadWritesWhatItIsGivenAlsoAtTheEnd) {
    {
        traffic::AutoSaver saver(clock);
        for (int batch = 0; batch < 20; ++batch) {
            StageLines(saver, batch * 10 + 1, 10);
            saver.HandOver(folder.String());
        }
        StageLines(saver, 201, 5); // staged only: not written
    }
    EXPECT_EQ(FileNames(folder.Path()).size(), 20u);
    EXPECT_EQ(SavedLines(folder.Path()), ExpectedLines(1, 200));
}

// At the end a folder that failed gets one more try instead of waiting out the retry delay.
TEST_F(AutoSaveWriter, AtTheEndAFailedFolderIsTriedOnceMore) {
    const std::filesystem::path later = folder.Path() / "later";
    {
        traffic::AutoSaver saver(clock);
        StageLines(saver, 1, 2);
        saver.HandOver(later.string());
        for (int i = 0; i < 500 && saver.TakeReports().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::filesystem::create_directory(later);
    }
    EXPECT_EQ(SavedLines(later), ExpectedLines(1, 2));
}

// One line and many lines each get their own grammar in every report that counts them.
TEST_F(AutoSaveWriter, ReportsCountOneLineAndManyLinesInTheirOwnGrammar) {
    const struct {
        int lines;
        const char* failed;
        const char* recovered;
    } cases[] = {
        {1, "The 1 line not saved yet is kept,",
         "\n\n1 line could not be kept while it waited and is lost."},
        {2, "The 2 lines not saved yet are kept,",
         "\n\n2 lines could not be kept while they waited and are lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // Past 2 waiting lines the oldest go so that 2 remain: c.lines more drop c.lines.
        traffic::AutoSaver saver(clock, false, {2, 2});
        const std::filesystem::path gone = folder.Path() / ("gone" + std::to_string(c.lines));
        StageLines(saver, 1, c.lines);
        saver.HandOver(gone.string());
        EXPECT_FALSE(saver.Pass());
        StageLines(saver, 10, 2);
        saver.HandOver(gone.string());
        std::vector<traffic::AutoSaveReport> reports = saver.TakeReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find(c.failed), std::string::npos) << reports[0].text;

        std::filesystem::create_directory(gone);
        saver.RetryNow(gone.string());
        while (saver.Pass()) {
        }
        reports = saver.TakeReports();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].text.find(c.recovered), std::string::npos) << reports[0].text;
        EXPECT_EQ(SavedLines(gone), ExpectedLines(10, 2));
    }
}

// Lines waiting for a failing folder are bounded by the memory they take as well as by their
// count: long lines that stay far below the line limit still go once they pass the byte limit,
// newest kept, and the report of the first write that works counts every line that went.
TEST_F(AutoSaveWriter, WaitingLinesAreBoundedByTheirSizeToo) {
    traffic::AutoSaveBounds bounds;
    bounds.byteLimit = 64 * 1024;
    bounds.bytesKept = 48 * 1024;
    traffic::AutoSaver saver(clock, false, bounds);
    const std::filesystem::path gone = folder.Path() / "gone";
    const std::string padding(1000, 'x'); // a line of about 2 KB as the stage holds it
    const int batches = 20, perBatch = 10;
    for (int b = 0; b < batches; ++b) {
        for (int i = b * perBatch + 1; i <= (b + 1) * perBatch; ++i)
            saver.Stage(U(std::to_string(i) + " " + padding + "\n"), Blue);
        saver.HandOver(gone.string());
        saver.Pass();
        EXPECT_LE(saver.WaitingBytes(), bounds.byteLimit) << b;
    }
    const std::size_t kept = saver.WaitingLines();
    EXPECT_LT(kept, std::size_t(batches * perBatch));
    EXPECT_GT(kept, 0u);

    std::filesystem::create_directory(gone);
    saver.RetryNow(gone.string());
    while (saver.Pass()) {
    }
    EXPECT_EQ(saver.WaitingBytes(), 0u);
    const std::vector<traffic::AutoSaveReport> reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 2u); // the failure and the recovery
    const std::string lost =
        "\n\n" + std::to_string(batches * perBatch - kept) + " lines could not be kept";
    EXPECT_NE(reports[1].text.find(lost), std::string::npos) << reports[1].text;
    const std::vector<std::u16string> saved = SavedLines(gone);
    ASSERT_EQ(saved.size(), kept);
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(saved[i], U(std::to_string(batches * perBatch - kept + 1 + i) + " " + padding));
}

// At the end of the program what is staged and what waits is written at once, the caller
// waiting for it; a folder that fails says how many lines are in no file, and why.
TEST_F(AutoSaveWriter, WritingEverythingAtTheEndWritesTheStageTooOrSaysWhatIsLeft) {
    for (const bool withThread : {false, true}) {
        SCOPED_TRACE(withThread);
        testsupport::TempFolder into;
        traffic::AutoSaver saver(clock, withThread);
        StageLines(saver, 1, 4);
        saver.HandOver(into.String());
        StageLines(saver, 5, 2); // fewer than a file's count: staged only
        const traffic::AutoSaver::Left left = saver.WriteAll(into.String());
        EXPECT_EQ(left.lines, 0u) << left.error;
        EXPECT_EQ(SavedLines(into.Path()), ExpectedLines(1, 6));
        EXPECT_FALSE(saver.Busy());

        const std::filesystem::path gone = into.Path() / "gone";
        StageLines(saver, 7, 3);
        const traffic::AutoSaver::Left failed = saver.WriteAll(gone.string());
        EXPECT_EQ(failed.lines, 3u);
        EXPECT_NE(failed.error.find(gone.string()), std::string::npos) << failed.error;
        EXPECT_EQ(saver.WaitingLines(), 3u); // still kept, should the program go on
    }
}
