// Starting and closing the main window on hostile files: stored bounds that no screen holds, a
// damaged "send" file, files that cannot be written at close, and the port given on the command
// line. Real files in a fresh data folder, real windows on the offscreen platform.

#include "engine/Connection.h"
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/WindowBounds.h"
#include "record/SendFile.h"
#include "sending/SendWindow.h"
#include "support/AppHarness.h"
#include "support/PtyPair.h"
#include "support/RecordFile.h"
#include "text/rtf/Rtf.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QComboBox>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using testsupport::AppHarness;
using testsupport::ReadRecord;
using testsupport::TempDataHome;
using testsupport::WriteRecord;

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The messages shown so far with this caption.
int Shown(const testsupport::AppHarness& app, const std::string& caption) {
    return int(std::count_if(app.messages.shown.begin(), app.messages.shown.end(),
                             [&](const auto& box) { return box.caption == caption; }));
}

TEST(WindowBounds, KeepsWhatFitsAndBringsTheRestOntoAScreen) {
    const QRect primary(0, 0, 1600, 1000);
    const QRect right(1600, 100, 1280, 1024); // a second screen, lower down
    const QSize minimum(300, 200);
    struct Case {
        const char* what;
        StoredBounds stored;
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

// A floating window lands wholly on the screen the mouse let it go on, else on the one it
// overlaps most, cut to that screen when larger.
TEST(WindowBounds, AFloatingWindowLandsWhollyOnOneScreen) {
    const QRect primary(0, 0, 1600, 1000);
    const QRect right(1600, 100, 1280, 1024);
    const QSize minimum(100, 60);
    struct Case {
        const char* what;
        QRect window;
        std::optional<QPoint> grip;
        QRect expected;
    };
    const Case cases[] = {
        {"inside already", {1000, 500, 411, 335}, QPoint(1030, 510), {1000, 500, 411, 335}},
        {"past the right edge of the first",
         {1500, 500, 411, 335},
         QPoint(1530, 510),
         {1189, 500, 411, 335}},
        {"across both, let go on the second",
         {1500, 500, 411, 335},
         QPoint(1620, 510),
         {1600, 500, 411, 335}},
        {"across both, mostly on the second",
         {1550, 50, 411, 335},
         std::nullopt,
         {1600, 100, 411, 335}},
        {"on no screen", {5000, -900, 411, 335}, std::nullopt, {1189, 0, 411, 335}},
        {"wider than the screen", {300, 800, 2000, 112}, QPoint(1400, 810), {0, 800, 1600, 112}},
        {"taller than the second",
         {2000, 300, 250, 2000},
         QPoint(2050, 310),
         {2000, 100, 250, 1024}},
        {"smaller than its minimum", {10, 10, 20, 20}, QPoint(15, 15), {10, 10, 100, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeepOnScreen(c.window, minimum, c.grip, {primary, right}, primary), c.expected);
    }
}

TEST(Startup, StoredBoundsNoScreenHoldsGiveAWindowInsideTheScreen) {
    const QRect screen = testsupport::GuiApp().primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        StoredBounds stored;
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
            WriteRecord(home, [&](SettingsRecord& r) {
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
        const SettingsRecord stored = ReadRecord(app.home);
        EXPECT_EQ(QRect(stored.MainLeft, stored.MainTop, stored.MainWidth, stored.MainHeight),
                  shown);
    }
}

// A valid 200-line "send" cut short, as a full disk or a crash during a save leaves it.
TEST(Startup, DamagedSendFileLoadsItsCompleteLinesAndIsKeptAside) {
    rtf::Document document;
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i) {
        lines.push_back("41 42 43 " + std::to_string(i));
        const std::string& line = lines.back();
        document.paragraphs.push_back(
            {{{std::u16string(line.begin(), line.end()), {200, 0, 0}, false, false, false}}});
    }
    const std::string whole = rtf::Write(document);
    ASSERT_GT(whole.size(), 3000u);
    const std::string cut = whole.substr(0, 2000);
    // Each complete line ends with its paragraph mark ("\\par", not "\\pard").
    int complete = 0;
    for (std::size_t at = cut.find("\\par"); at != std::string::npos;
         at = cut.find("\\par", at + 1))
        complete += at + 4 < cut.size() && !std::isalpha(static_cast<unsigned char>(cut[at + 4]));
    ASSERT_GT(complete, 50);

    AppHarness app([&](const TempDataHome& home) {
        fs::create_directories(home.DataFolder());
        std::ofstream(home.DataFolder() / "send", std::ios::binary) << cut;
    });
    const fs::path folder = app.home.DataFolder();
    const fs::path copy = folder / "send.damaged";
    views::RichEdit* richSend = app.main->Windows.sendWindow->sendEditor;
    app.Spin(100);
    ASSERT_GE(richSend->LineCount(), complete);
    for (int i = 0; i < complete; ++i)
        ASSERT_EQ(richSend->LineText(i), std::u16string(lines[i].begin(), lines[i].end())) << i;
    EXPECT_EQ(ReadFile(copy), cut);
    ASSERT_EQ(Shown(app, "Send"), 1);
    const std::string& text = app.messages.shown.back().text;
    EXPECT_NE(text.find(copy.string()), std::string::npos) << text;

    // The close writes what was loaded as a sound "send" and leaves the copy alone; the next
    // start finds nothing damaged.
    app.main->close();
    EXPECT_EQ(ReadFile(copy), cut);
    views::RichEdit reread;
    ASSERT_TRUE(LoadSendFile(reread, folder / "send").status.ok());
    EXPECT_EQ(reread.Text(), richSend->Text());
    std::unique_ptr<MainWindow> second = CreateWindows();
    second->show();
    app.Spin(100);
    EXPECT_EQ(Shown(app, "Send"), 1);
    EXPECT_FALSE(fs::exists(folder / "send.damaged.2"));
    second->close();
}

// A file that cannot be written at close (here a folder in its place, which stops even root)
// keeps what was there; the user is told which file and why before the program ends, and the
// file that could be written is written.
TEST(Startup, FilesThatCannotBeWrittenAtCloseAreToldAndTheRestIsSaved) {
    struct Case {
        const char* what;
        bool dataBlocked;
        bool sendBlocked;
    };
    const Case cases[] = {
        {"settings", true, false},
        {"send window", false, true},
        {"both", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppHarness app;
        const fs::path folder = app.home.DataFolder();
        app.main->Windows.sendWindow->sendEditor->setPlainText("31 32 33");
        for (auto [blocked, name] : {std::pair{c.dataBlocked, "data"}, {c.sendBlocked, "send"}}) {
            fs::remove_all(folder / name);
            if (blocked)
                fs::create_directories(folder / name / "kept");
        }
        const std::size_t before = app.messages.shown.size();
        app.main->close();

        ASSERT_EQ(app.messages.shown.size(), before + 1);
        const base::MessageBoxRequest& box = app.messages.shown.back();
        EXPECT_EQ(box.icon, base::MsgIcon::Warning);
        for (auto [blocked, name] : {std::pair{c.dataBlocked, "data"}, {c.sendBlocked, "send"}}) {
            const fs::path file = folder / name;
            const bool named = box.text.find('"' + file.string() + '"') != std::string::npos;
            EXPECT_EQ(named, blocked) << name << ": " << box.text;
            if (blocked)
                EXPECT_TRUE(fs::is_directory(file / "kept")) << name;
            else
                EXPECT_TRUE(fs::is_regular_file(file)) << name;
        }
        EXPECT_EQ(box.text.find("Is a directory") != std::string::npos, true) << box.text;
        EXPECT_EQ(app.messages.shown.size(), before + 1);
    }
    // Nothing to tell when both files are written.
    AppHarness app;
    const std::size_t before = app.messages.shown.size();
    app.main->close();
    EXPECT_EQ(app.messages.shown.size(), before);
}

// `--port PATH` names the port the user means: it is selected (the first of several), whatever
// the stored index points at, and "Start" opens it.
TEST(Startup, ThePortGivenOnTheCommandLineIsSelectedAndOpened) {
    testsupport::PtyPair first, second;
    // Given so that the first given sorts after the other, away from the stored index 0.
    QStringList given = {QString::fromStdString(first.SlavePath()),
                         QString::fromStdString(second.SlavePath())};
    std::sort(given.begin(), given.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) > 0;
    });
    AppHarness app(
        [](const TempDataHome& home) {
            WriteRecord(home, [](SettingsRecord& r) { r.PortIndex = 0; });
        },
        [&](MainWindow& m) { m.CommandLinePorts = given; });
    MainWindow& m = *app.main;
    ASSERT_GT(m.portList->findText(given.first()), 0);
    EXPECT_EQ(m.portList->currentText(), given.first());
    app.ClickStart();
    ASSERT_TRUE(m.Engine->Link().Port.Connected());
    EXPECT_EQ(QString::fromStdString(m.Engine->Link().Port.DeviceName()), given.first());
    m.startButton->click();
    // A port that is not in the list (gone before the start) leaves the stored choice.
    AppHarness gone(
        [](const TempDataHome& home) {
            WriteRecord(home, [](SettingsRecord& r) { r.PortIndex = 0; });
        },
        [](MainWindow& m) { m.CommandLinePorts = {"/dev/ombrixa-no-such-port"}; });
    EXPECT_EQ(gone.main->portList->currentIndex(), 0);
}

} // namespace
