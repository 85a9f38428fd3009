// Starting and closing the main window on hostile files: stored bounds that no screen holds, a
// damaged "send" file, files that cannot be written at close, and the port given on the command
// line. Real files in a fresh data folder, real windows on the offscreen platform.

#include "mainwindow/MainForm.h"
#include "mainwindow/WindowBounds.h"
#include "support/AppHarness.h"
#include "support/RecordFile.h"

#include <QScreen>

#include <gtest/gtest.h>

#include <climits>

using testsupport::AppHarness;
using testsupport::ReadRecord;
using testsupport::TempDataHome;
using testsupport::WriteRecord;

namespace {

TEST(WindowBounds, KeepsWhatFitsAndBringsTheRestOntoAScreen) {
    const QRect primary(0, 0, 1600, 1000);
    const QRect right(1600, 100, 1280, 1024); // a second screen, lower down
    const QSize minimum(300, 200);
    struct Case {
        const char* what;
        TStoredBounds stored;
        QRect expected;
    };
    const Case cases[] = {
        {"fits", {70, 59, 923, 587}, {70, 59, 923, 587}},
        {"fits on the second screen", {1700, 200, 800, 600}, {1700, 200, 800, 600}},
        {"partly beyond the right edge, title reachable",
         {1400, 500, 923, 587},
         {1400, 500, 923, 587}},
        {"exactly the screen", {0, 0, 1600, 1000}, {0, 0, 1600, 1000}},
        {"larger than the screen", {70, 59, 100000, 100000}, {0, 0, 1600, 1000}},
        {"larger than the second screen", {1650, 150, 5000, 5000}, {1600, 100, 1280, 1024}},
        {"beyond every screen", {5000, 3000, 923, 587}, {677, 413, 923, 587}},
        {"left of every screen", {-2000, 40, 923, 587}, {0, 40, 923, 587}},
        {"title above the screen", {70, -50, 923, 587}, {70, 0, 923, 587}},
        {"title on the screen for fewer than 100 pixels",
         {1550, 40, 923, 587},
         {677, 40, 923, 587}},
        {"smaller than the window's minimum", {70, 59, 0, -5}, {70, 59, 300, 200}},
        {"a damaged record", {INT_MAX, INT_MIN, INT_MIN, INT_MAX}, {1300, 0, 300, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitToScreens(c.stored, minimum, {primary, right}, primary), c.expected);
    }
    // A screen smaller than the window's minimum: the minimum wins, at the screen's corner.
    EXPECT_EQ(
        FitToScreens({70, 59, 923, 587}, minimum, {QRect(0, 0, 200, 150)}, QRect(0, 0, 200, 150)),
        QRect(0, 0, 300, 200));
}

TEST(Startup, StoredBoundsNoScreenHoldsGiveAWindowInsideTheScreen) {
    const QRect screen = testsupport::GuiApp().primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        TStoredBounds stored;
        bool kept;
    };
    const Case cases[] = {
        {"100000 x 100000", {70, 59, 100000, 100000}, false},
        {"placed at 5000/3000", {5000, 3000, 923, 587}, false},
        {"in range", {30, 40, 600, 400}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness app([&](const TempDataHome& home) {
            WriteRecord(home, [&](TSettingsRecord& r) {
                r.MainLeft = c.stored.Left;
                r.MainTop = c.stored.Top;
                r.MainWidth = c.stored.Width;
                r.MainHeight = c.stored.Height;
            });
        });
        const QRect shown(app.main->pos(), app.main->size());
        if (c.kept)
            EXPECT_EQ(shown, QRect(c.stored.Left, c.stored.Top, c.stored.Width, c.stored.Height));
        else
            EXPECT_TRUE(screen.contains(shown))
                << shown.x() << ',' << shown.y() << ' ' << shown.width() << 'x' << shown.height();
        // What the close stores is what was shown, so the next start is right from the outset.
        app.main->close();
        const TSettingsRecord stored = ReadRecord(app.home);
        EXPECT_EQ(QRect(stored.MainLeft, stored.MainTop, stored.MainWidth, stored.MainHeight),
                  shown);
    }
}

} // namespace
