// Auto save into a folder that refuses files: the writer thread reports it and writes once the
// folder takes files again. Folder permissions that refuse a file are POSIX's; Windows' read-only
// attribute does not keep files out of a folder.

#include "support/AutoSaveLines.h"
#include "support/FakeClock.h"
#include "support/NoPermissionOverride.h"
#include "support/TempFolder.h"
#include "traffic/AutoSave.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

using namespace testsupport;

// A read-only folder, retried by the thread on the real clock's schedule (at once, asked by
// RetryNow), once the folder takes files again.
TEST(AutoSaveReadOnlyFolder, TheThreadRetriesItWhenAsked) {
    FakeClock clock;
    TempFolder folder;
    NoPermissionOverride asUser;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    traffic::AutoSaver saver(clock);
    StageLines(saver, 1, 4);
    saver.HandOver(folder.String());
    const auto waitFor = [&](auto done) {
        for (int i = 0; i < 500 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    std::vector<traffic::AutoSaveReport> reports;
    ASSERT_TRUE(waitFor([&] {
        for (auto& r : saver.TakeReports())
            reports.push_back(r);
        return !reports.empty();
    }));
    EXPECT_TRUE(reports[0].trouble);
    EXPECT_NE(reports[0].text.find("Permission denied"), std::string::npos) << reports[0].text;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    saver.RetryNow(folder.String());
    ASSERT_TRUE(waitFor([&] { return !saver.Busy(); }));
    EXPECT_EQ(SavedLines(folder.Path()), ExpectedLines(1, 4));
    reports = saver.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].trouble);
}
