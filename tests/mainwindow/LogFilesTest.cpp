// Log files through the main window's commands, with real files in a temporary home and the
// file dialogs answered by the test: save and open keep text and colours, the replace question,
// the ".rtf" rule, plain-text files, and the failures a user must hear about.

#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::NamedChild;
using testsupport::ViewText;

namespace {

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

class Logs : public ::testing::Test {
protected:
    testsupport::AppHarness app;
    MainWindow& m = *app.main;
    fs::path dir = app.home.Path() / "logs";
    std::vector<QString> proposed; // what the save dialog was offered
    std::vector<QString> started;  // where the open dialog started

    Logs() { fs::create_directories(dir); }

    // The next save dialog answers `name` (empty: cancelled), the next open dialog `path`.
    void AnswerSave(const QString& name) {
        m.Logs.SaveDialog = [this, name](const QString& offer) {
            proposed.push_back(offer);
            return name;
        };
    }
    void AnswerOpen(const QString& path) {
        m.Logs.OpenDialog = [this, path](const QString& start) {
            started.push_back(start);
            return path;
        };
    }
    // Traffic lines in several colours, a byte above 127 among them.
    void FillReceiveView() {
        m.receiveView->Clear();
        traffic::TrafficEngine& rt = *m.Traffic;
        rt.Pump().AppendLine(*m.receiveView, "[10:00:00.001]", Settings.ReceiveFontColor,
                             "01 02 0A");
        rt.Pump().AppendLine(*m.receiveView, "[10:00:00.002]", Settings.SendFontColor,
                             "caf\xE9 ok");
        rt.Pump().AppendLine(*m.receiveView, "[10:00:00.003]", 0x00A000, "FF");
    }
};

TEST_F(Logs, SavedReceiveViewOpensWithItsTextAndColours) {
    FillReceiveView();
    const testsupport::ColourRuns before = testsupport::Runs(m.receiveView);
    ASSERT_GE(before.size(), 4u); // grey prefixes between coloured data
    const fs::path file = dir / "session.rtf";

    AnswerSave(Q(dir / "session"));
    NamedChild<QToolButton>(&m, "saveReceiveLogButton")->click();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(ReadFile(file).starts_with("{\\rtf"));
    // The dialog offers a 14-digit time-stamp name.
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(proposed[0]).hasMatch())
        << proposed[0].toStdString();

    m.receiveView->Clear();
    AnswerOpen(Q(file));
    NamedChild<QToolButton>(&m, "openReceiveLogButton")->click();
    EXPECT_EQ(testsupport::Runs(m.receiveView), before);
    EXPECT_FALSE(m.receiveView->PlainTextMode());
    EXPECT_EQ(m.receiveView->CaretPosition(), m.receiveView->TextLength()); // shows the last lines
    EXPECT_TRUE(app.messages.shown.empty());

    // The next dialogs start at that file.
    EXPECT_EQ(Settings.LastFilePath.Get(), file.string());
    AnswerOpen("");
    m.openReceiveLogAction->trigger();
    EXPECT_EQ(started.back(), Q(file));
    AnswerSave("");
    NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
    EXPECT_EQ(QFileInfo(proposed.back()).dir(), QDir(Q(dir)));
}

// The name the user typed gives the file written: its extension becomes ".rtf".
TEST_F(Logs, SavedFileAlwaysGetsTheRtfExtension) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {{"a", "a.rtf"}, {"b.txt", "b.rtf"}, {"c.RTF", "c.rtf"}, {"d.e.log", "d.e.rtf"}};
    FillReceiveView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AnswerSave(Q(dir / c.typed));
        NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
        EXPECT_TRUE(fs::is_regular_file(dir / c.written));
        if (std::string(c.typed) != c.written) {
            EXPECT_FALSE(fs::exists(dir / c.typed));
        }
    }
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(Logs, ExistingFileIsReplacedOnlyWhenTheUserSaysYes) {
    const fs::path file = dir / "old.rtf";
    FillReceiveView();
    for (const base::MsgAnswer answer : {base::MsgAnswer::No, base::MsgAnswer::Yes}) {
        const bool yes = answer == base::MsgAnswer::Yes;
        SCOPED_TRACE(yes);
        WriteFile(file, "keep me");
        app.messages.shown.clear();
        app.messages.answers = {answer};
        AnswerSave(Q(dir / "old.txt")); // the file really written is old.rtf
        NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
        ASSERT_EQ(app.messages.shown.size(), 1u);
        const base::MessageBoxRequest& box = app.messages.shown[0];
        EXPECT_EQ(box.caption, "Save");
        EXPECT_EQ(box.text, "The file already exists.Do you want to replace it.");
        EXPECT_EQ(box.buttons, base::MsgButtons::YesNo);
        if (yes)
            EXPECT_TRUE(ReadFile(file).starts_with("{\\rtf"));
        else
            EXPECT_EQ(ReadFile(file), "keep me");
    }
    // Cancelling the dialog writes nothing and asks nothing.
    app.messages.shown.clear();
    AnswerSave("");
    NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
    EXPECT_TRUE(app.messages.shown.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A plain-text file opens as lines and switches the editor to plain text, so saving writes plain
// text again; RTF source in a file not named ".rtf" shows as text.
TEST_F(Logs, PlainTextFileOpensAsTextAndIsSavedAsText) {
    views::RichEdit* editor = m.Windows.sendWindow->sendEditor;
    const fs::path notes = dir / "notes.txt";
    WriteFile(notes, "01 02 03\r\nhello\n");
    AnswerOpen(Q(notes));
    NamedChild<QAction>(&m, "openSendLogAction")->trigger();
    EXPECT_EQ(editor->toPlainText(), "01 02 03\nhello\n");
    EXPECT_TRUE(editor->PlainTextMode());

    AnswerSave(Q(dir / "out"));
    NamedChild<QAction>(&m, "saveSendLogAction")->trigger();
    const std::string saved = ReadFile(dir / "out.rtf");
    EXPECT_FALSE(saved.starts_with("{\\rtf"));
    EXPECT_NE(saved.find("01 02 03\nhello"), std::string::npos) << saved;

    // An RTF file brings the editor back to RTF.
    m.receiveView->Clear();
    AnswerSave(Q(dir / "rich"));
    NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
    AnswerOpen(Q(dir / "rich.rtf"));
    NamedChild<QAction>(&m, "openSendLogAction")->trigger();
    EXPECT_FALSE(editor->PlainTextMode());

    const fs::path source = dir / "source.txt";
    WriteFile(source, "{\\rtf1 {\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}");
    AnswerOpen(Q(source));
    m.openReceiveLogAction->trigger();
    EXPECT_EQ(ViewText(m.receiveView),
              "{\\rtf1 {\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}");
    EXPECT_TRUE(m.receiveView->PlainTextMode());
    EXPECT_TRUE(app.messages.shown.empty());
}

TEST_F(Logs, OpeningAFolderOrAMissingFileSaysItDoesNotExist) {
    FillReceiveView();
    const std::string shown = ViewText(m.receiveView);
    for (const fs::path& chosen : {dir, dir / "missing.rtf"}) {
        SCOPED_TRACE(chosen.string());
        app.messages.shown.clear();
        AnswerOpen(Q(chosen));
        m.openReceiveLogAction->trigger();
        ASSERT_EQ(app.messages.shown.size(), 1u);
        EXPECT_EQ(app.messages.shown[0].caption, "Open");
        EXPECT_EQ(app.messages.shown[0].text, "File does not exist.");
        EXPECT_EQ(app.messages.shown[0].icon, base::MsgIcon::Warning);
        EXPECT_EQ(ViewText(m.receiveView), shown);
    }
}

// A path longer than the settings record keeps (255 bytes) is written where the user asked,
// also with a name that just fits the system; nothing is written at the path cut to 255 bytes,
// and a file there is neither replaced nor asked about. A name the system refuses is reported
// and nothing is written.
TEST_F(Logs, LongPathsAreWrittenWhereTheUserAskedOrRefusedAloud) {
    const std::string folderName(120, 'f');
    const fs::path deep = dir / folderName / folderName;
    fs::create_directories(deep);
    const struct {
        fs::path typed;
        fs::path written; // empty: the system refuses the name
        QAction* command;
    } cases[] = {
        {deep / "session.txt", deep / "session.rtf",
         NamedChild<QAction>(&m, "saveReceiveLogAction")},
        {deep / "send", deep / "send.rtf", NamedChild<QAction>(&m, "saveSendLogAction")},
        {dir / std::string(251, 'n'), dir / (std::string(251, 'n') + ".rtf"),
         NamedChild<QAction>(&m, "saveReceiveLogAction")},
        {dir / std::string(300, 'x'), {}, NamedChild<QAction>(&m, "saveReceiveLogAction")},
    };
    FillReceiveView();
    m.Windows.sendWindow->sendEditor->setPlainText("01 02");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.string().substr(c.typed.string().size() - 20));
        const fs::path final =
            c.written.empty() ? dir / (std::string(300, 'x') + ".rtf") : c.written;
        ASSERT_GT(final.string().size(), 255u);
        const fs::path cut = final.string().substr(0, 255);
        if (fs::is_directory(cut.parent_path()))
            WriteFile(cut, "keep me");
        app.messages.shown.clear();
        AnswerSave(Q(c.typed));
        c.command->trigger();
        if (fs::exists(cut)) {
            EXPECT_EQ(ReadFile(cut), "keep me");
        }
        if (c.written.empty()) {
            ASSERT_EQ(app.messages.shown.size(), 1u);
            EXPECT_EQ(app.messages.shown[0].caption, "Save");
            EXPECT_NE(app.messages.shown[0].text.find(final.string()), std::string::npos)
                << app.messages.shown[0].text;
            continue;
        }
        EXPECT_TRUE(app.messages.shown.empty()) << app.messages.shown[0].text;
        ASSERT_TRUE(fs::is_regular_file(c.written));
        EXPECT_TRUE(ReadFile(c.written).starts_with("{\\rtf"));
    }
}

// A device or a pipe exists but is not a file: refused, and said so in those words.
TEST_F(Logs, OpeningADeviceOrAPipeSaysItIsNotAFile) {
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    FillReceiveView();
    const std::string shown = ViewText(m.receiveView);
    const struct {
        fs::path chosen;
        std::string kind;
    } cases[] = {{"/dev/zero", "a device"}, {pipe, "a pipe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        app.messages.shown.clear();
        AnswerOpen(Q(c.chosen));
        m.openReceiveLogAction->trigger();
        ASSERT_EQ(app.messages.shown.size(), 1u);
        EXPECT_EQ(app.messages.shown[0].caption, "Open");
        EXPECT_EQ(app.messages.shown[0].text, "\"" + c.chosen.string() + "\" is " + c.kind +
                                                  ", not a file: only files can be opened.");
        EXPECT_EQ(ViewText(m.receiveView), shown);
    }
}

// What the reader could not read is not passed over in silence: the view shows what was read
// and the user hears why the rest is missing.
TEST_F(Logs, FileReadOnlyInPartShowsWhatWasReadAndSaysSo) {
    const std::string deep = std::string(1000, '{') + "lost" + std::string(1000, '}');
    const struct {
        std::string bytes;
        std::string shown;
        std::string reason;
    } cases[] = {
        {"{\\rtf1 01 02\\par 03 0", "01 02\n03 0", "Unexpected end of file"},
        {"{\\rtf1 kept " + deep + "}", "kept ", "Groups nested too deeply"},
        {"{\\rtf1 word\\bin900000000 rest of the text}", "word", "Unexpected end of file"},
        {"{\\rtf1 01\\par}\x93}{\\b 02}", "01", "Data after the end of the document"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        const fs::path file = dir / "part.rtf";
        WriteFile(file, c.bytes);
        app.messages.shown.clear();
        AnswerOpen(Q(file));
        m.openReceiveLogAction->trigger();
        EXPECT_EQ(ViewText(m.receiveView), c.shown);
        ASSERT_EQ(app.messages.shown.size(), 1u);
        EXPECT_EQ(app.messages.shown[0].caption, "Open");
        EXPECT_EQ(app.messages.shown[0].text, "The file could not be read whole.\n\"" +
                                                  file.string() + "\" is damaged: " + c.reason +
                                                  "\nWhat could be read is loaded.");
    }
}

// A large file is read in pieces with a progress dialog between them; cancelling it leaves the
// view as it was. Of a file beyond what the view keeps, its last lines are shown, and said so.
TEST_F(Logs, LargeFileShowsProgressCanBeCancelledAndKeepsItsLastLines) {
    std::string lines; // 48 characters and a break each
    for (int n = 0; lines.size() < 3'000'000; ++n) {
        const std::string number = std::to_string(n);
        lines +=
            "line " + std::string(7 - number.size(), '0') + number + std::string(36, 'x') + "\n";
    }
    const fs::path file = dir / "large.txt";
    WriteFile(file, lines);
    FillReceiveView();
    const std::string shown = ViewText(m.receiveView);

    int steps = 0;
    m.Logs.OnLoadProgress = [&](QProgressDialog& progress) {
        EXPECT_EQ(progress.windowTitle(), "Open");
        if (++steps == 3)
            progress.cancel();
    };
    AnswerOpen(Q(file));
    m.openReceiveLogAction->trigger();
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ViewText(m.receiveView), shown);
    EXPECT_TRUE(app.messages.shown.empty());

    steps = 0;
    m.Logs.OnLoadProgress = [&](QProgressDialog&) { ++steps; };
    m.openReceiveLogAction->trigger();
    EXPECT_GE(steps, 10);
    EXPECT_EQ(ViewText(m.receiveView), lines);
    EXPECT_TRUE(app.messages.shown.empty());

    // Two bytes a character and 128 a line: room for 1000 lines of 48 characters and a break.
    const struct {
        std::size_t limit, lines;
    } limits[] = {{1000 * (2 * 49 + 128) + 100, text::LogTextReader::AllLines},
                  {text::LogTextReader::DefaultLimit, 1000}};
    for (const auto& limit : limits) {
        app.messages.shown.clear();
        m.Logs.LoadLimit = limit.limit;
        m.Logs.LinesKept = limit.lines;
        m.openReceiveLogAction->trigger();
        EXPECT_EQ(ViewText(m.receiveView), lines.substr(lines.size() - 1000 * 49));
        ASSERT_EQ(app.messages.shown.size(), 1u);
        EXPECT_EQ(app.messages.shown[0].text,
                  "The file could not be read whole.\n\"" + file.string() +
                      "\" holds more than the receive view keeps.\nIts last 1000 lines (49000 "
                      "characters) are loaded.");
    }
}

// Losing a log without a word is a fault: a save that fails names the file and the reason.
// Both targets fail for root too.
TEST_F(Logs, FailedSaveTellsTheUser) {
    const fs::path blocker = dir / "plain";
    WriteFile(blocker, "x");
    fs::create_directories(dir / "folder.rtf");
    const struct {
        fs::path typed;
        fs::path written;
    } cases[] = {{blocker / "log", blocker / "log.rtf"}, {dir / "folder", dir / "folder.rtf"}};
    FillReceiveView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.string());
        app.messages.shown.clear();
        app.messages.answers = {base::MsgAnswer::Yes}; // replace the "file" if asked
        AnswerSave(Q(c.typed));
        NamedChild<QAction>(&m, "saveReceiveLogAction")->trigger();
        ASSERT_FALSE(app.messages.shown.empty());
        const base::MessageBoxRequest& box = app.messages.shown.back();
        EXPECT_EQ(box.caption, "Save");
        EXPECT_NE(box.text.find(c.written.string()), std::string::npos) << box.text;
        EXPECT_FALSE(fs::is_regular_file(c.written));
    }
    EXPECT_EQ(ReadFile(blocker), "x");
}

} // namespace
