// The auto save and auto clear dialog, and auto save at work on a real pseudo-terminal: files
// named by the saving time that read back with their colours, two files of one second, a
// read-only folder reported once and written once it takes files again.

#include "settings/AutoSaveDialog.h"
#include "record/SettingsRecord.h"
#include "settings/DirectoryEdit.h"
#include "support/NamedChild.h"
#include "support/NoPermissionOverride.h"
#include "support/PortWindow.h"
#include "support/TempFolder.h"
#include "tools/FindDialog.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using testsupport::FileBytes;
using testsupport::FileNames;
using testsupport::NamedChild;
using testsupport::PortWindow;
using views::RichEdit;

namespace {

const std::regex SavedName(R"(\d{14}(_\d{3})?\.rtf)");

// First: what has to be in place before the window (and with it auto save's writer thread) is
// made.
template <typename First> class AutoSaveFixture : public ::testing::Test {
protected:
    void OpenAutoSave() {
        NamedChild<QAction>(&m, "autoSaveAction")->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
    // Switches auto save on through the dialog: a file every `lines` lines into the folder.
    void SwitchOn(int lines) {
        OpenAutoSave();
        saveLinesEdit->setText(QString::number(lines));
        saveFolderEdit->FolderChooser = [&](const QString&) {
            return QString::fromStdString(folder.String());
        };
        NamedChild<QToolButton>(saveFolderEdit, "browseFolderButton")->click();
        autoSaveCheck->setChecked(true);
        saveOkButton->click();
        ASSERT_FALSE(dialog->isVisible());
        ASSERT_TRUE(m.Traffic->AutoSave().Enabled());
    }
    // Bursts the receive thread makes lines of: the next burst goes once the view shows the
    // last one, so each is a line of its own.
    void Receive(std::initializer_list<const char*> bursts) {
        for (const char* burst : bursts) {
            const int shown = traffic::ContentLineCount(*m.receiveView);
            w.pty.Write(burst);
            ASSERT_TRUE(
                w.app.WaitFor([&] { return traffic::ContentLineCount(*m.receiveView) > shown; }));
        }
    }
    bool WaitForFiles(std::size_t count) {
        return w.app.WaitFor([&] {
            return FileNames(folder.Path()).size() >= count &&
                   !m.Traffic->AutoSave().Writer().Busy();
        });
    }
    std::vector<std::u16string> SavedLines() {
        std::vector<std::u16string> lines;
        for (const std::string& name : FileNames(folder.Path())) {
            RichEdit view;
            EXPECT_TRUE(view.LoadFromBytes(FileBytes(folder.Path() / name), true));
            for (int i = 0; i < view.LineCount(); ++i)
                lines.push_back(view.LineText(i));
        }
        return lines;
    }
    std::vector<std::u16string> ShownLines() {
        std::vector<std::u16string> lines;
        for (int i = 0; i < traffic::ContentLineCount(*m.receiveView); ++i)
            lines.push_back(m.receiveView->LineText(i));
        return lines;
    }

    First first;
    testsupport::TempFolder folder;
    PortWindow w;
    MainWindow& m = w.Main();
    AutoSaveDialog* dialog = m.Windows.autoSaveDialog;
    // The dialog's controls, found as a user finds them.
    QFrame* autoSavePanel = NamedChild<QFrame>(dialog, "autoSavePanel");
    QLineEdit* saveLinesEdit = NamedChild<QLineEdit>(dialog, "saveLinesEdit");
    QCheckBox* autoSaveCheck = NamedChild<QCheckBox>(dialog, "autoSaveCheck");
    DirectoryEdit* saveFolderEdit = NamedChild<DirectoryEdit>(dialog, "saveFolderEdit");
    QPushButton* saveRemainingButton = NamedChild<QPushButton>(dialog, "saveRemainingButton");
    QPushButton* openFileButton = NamedChild<QPushButton>(dialog, "openFileButton");
    QPushButton* saveDefaultButton = NamedChild<QPushButton>(dialog, "saveDefaultButton");
    QPushButton* saveOkButton = NamedChild<QPushButton>(dialog, "saveOkButton");
    QPushButton* saveCancelButton = NamedChild<QPushButton>(dialog, "saveCancelButton");
    QFrame* autoClearPanel = NamedChild<QFrame>(dialog, "autoClearPanel");
    QCheckBox* autoClearCheck = NamedChild<QCheckBox>(dialog, "autoClearCheck");
    QLineEdit* clearLinesEdit = NamedChild<QLineEdit>(dialog, "clearLinesEdit");
    QLineEdit* keepLinesEdit = NamedChild<QLineEdit>(dialog, "keepLinesEdit");
    QPushButton* clearDefaultButton = NamedChild<QPushButton>(dialog, "clearDefaultButton");
    QPushButton* clearOkButton = NamedChild<QPushButton>(dialog, "clearOkButton");
    QPushButton* clearCancelButton = NamedChild<QPushButton>(dialog, "clearCancelButton");
};

struct Nothing {};
using AutoSaveDialogTest = AutoSaveFixture<Nothing>;
// Root may write into a read-only folder; these tests take that power away before the window
// exists, so the writer thread started with it lacks that power too.
using ReadOnlyAutoSave = AutoSaveFixture<testsupport::NoPermissionOverride>;

} // namespace

TEST_F(AutoSaveDialogTest, ThreeLinesMakeAFileNamedByTheSavingTimeThatReadsBackWithItsColours) {
    OpenAutoSave();
    EXPECT_EQ(dialog->windowTitle(), "Auto Save");
    EXPECT_TRUE(autoSavePanel->isVisible());
    EXPECT_FALSE(autoClearPanel->isVisible());
    EXPECT_EQ(dialog->pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    EXPECT_FALSE(autoSaveCheck->isChecked());
    EXPECT_EQ(saveLinesEdit->text(), "10000");
    saveCancelButton->click();

    SwitchOn(3);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x01\x02", "\x03", "\x04\x05"});
    ASSERT_TRUE(WaitForFiles(1));
    const std::vector<std::string> files = FileNames(folder.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(\d{14}\.rtf)"))) << files[0];
    EXPECT_EQ(m.Windows.searchOutput->outputView->TextLength(), 0);

    RichEdit reread;
    ASSERT_TRUE(reread.LoadFromBytes(FileBytes(folder.Path() / files[0]), true));
    EXPECT_EQ(SavedLines(), ShownLines());
    ASSERT_EQ(reread.LineCount(), 3);
    EXPECT_TRUE(reread.LineText(2).ends_with(u"] 04 05"));
    const testsupport::ColourRuns runs = testsupport::Runs(&reread);
    ASSERT_GE(runs.size(), 2u);
    EXPECT_EQ(RichEdit::ToColorRef(runs[0].second), 0x808080u); // the time stamp
    EXPECT_EQ(runs[1].first, "01 02\n");
    EXPECT_EQ(RichEdit::ToColorRef(runs[1].second), Settings.ReceiveFontColor);
}

// A file a line: files of the same second get names of their own, none replaces another.
TEST_F(AutoSaveDialogTest, TwoSavesInOneSecondGiveTwoFiles) {
    SwitchOn(1);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x11", "\x22"});
    ASSERT_TRUE(WaitForFiles(2));
    const std::vector<std::string> files = FileNames(folder.Path());
    ASSERT_EQ(files.size(), 2u);
    for (const std::string& name : files)
        EXPECT_TRUE(std::regex_match(name, SavedName)) << name;
    if (files[0].substr(0, 14) == files[1].substr(0, 14)) {
        EXPECT_EQ(files[1], files[0].substr(0, 14) + "_001.rtf");
    }
    EXPECT_EQ(SavedLines(), ShownLines());
}

// One message when writing fails, however many lines fail after it; the lines are kept, and
// once the folder takes files (retried at once by "Save Remaining") they are all written and
// that is said too.
TEST_F(ReadOnlyAutoSave, AReadOnlyFolderIsReportedOnceAndWrittenWhenWritableAgain) {
    SwitchOn(1);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x01", "\x02", "\x03", "\x04"});
    ASSERT_TRUE(w.app.WaitFor([&] { return !w.app.messages.shown.empty(); }));
    w.app.Spin(300);
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].caption, "AutoSave");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::Warning);
    EXPECT_NE(w.app.messages.shown[0].text.find("Permission denied"), std::string::npos)
        << w.app.messages.shown[0].text;
    EXPECT_TRUE(FileNames(folder.Path()).empty());

    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    OpenAutoSave();
    saveRemainingButton->click();
    ASSERT_TRUE(w.app.WaitFor([&] { return w.app.messages.shown.size() == 2; }));
    EXPECT_EQ(w.app.messages.shown[1].icon, base::MsgIcon::Information);
    EXPECT_NE(w.app.messages.shown[1].text.find("No line was lost."), std::string::npos)
        << w.app.messages.shown[1].text;
    ASSERT_TRUE(WaitForFiles(4));
    EXPECT_EQ(SavedLines(), ShownLines());
}

TEST_F(AutoSaveDialogTest, OkLimitsTheLineCountTrimsTheFolderAndNeedsAnExistingFolder) {
    struct Case {
        const char* typed;
        int32_t stored;
    };
    const Case cases[] = {{"0", 1}, {"-5", 1}, {"200000", 120000}, {"+42", 42}};
    const QString padded = "  " + QString::fromStdString(folder.String()) + "  ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OpenAutoSave();
        saveLinesEdit->setText(c.typed);
        saveFolderEdit->setText(padded);
        saveOkButton->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Settings.AutoSaveLines, c.stored);
        EXPECT_EQ(Settings.AutoSaveFolder.Get(), folder.String());
    }
    EXPECT_TRUE(w.app.messages.shown.empty());

    // No number: the switch is stored, the rest is not, the default error report says why.
    OpenAutoSave();
    autoSaveCheck->setChecked(true);
    saveLinesEdit->setText("abc");
    saveFolderEdit->setText("/elsewhere");
    saveOkButton->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"abc\" is an invalid integer");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m.Traffic->AutoSave().Enabled());
    EXPECT_EQ(Settings.AutoSaveLines, 42);
    EXPECT_EQ(Settings.AutoSaveFolder.Get(), folder.String());

    // A folder that does not exist: the message, the dialog open, auto save still on; with auto
    // save off it does not matter.
    saveDefaultButton->click();
    EXPECT_EQ(saveLinesEdit->text(), "10000");
    saveFolderEdit->setText(QString::fromStdString((folder.Path() / "none").string()));
    saveOkButton->click();
    ASSERT_EQ(w.app.messages.shown.size(), 2u);
    EXPECT_EQ(w.app.messages.shown[1].caption, "AutoSave");
    EXPECT_EQ(w.app.messages.shown[1].text, "The folder do not exist.");
    EXPECT_EQ(w.app.messages.shown[1].icon, base::MsgIcon::None);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(m.Traffic->AutoSave().Enabled());
    EXPECT_EQ(Settings.AutoSaveLines, 10000);
    autoSaveCheck->setChecked(false);
    saveOkButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(m.Traffic->AutoSave().Enabled());
}

TEST_F(AutoSaveDialogTest, SaveRemainingAndOpenFile) {
    OpenAutoSave();
    saveRemainingButton->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "There is not receiving data.");
    EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::None);
    saveCancelButton->click();

    SwitchOn(100);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x0A", "\x0B"});
    EXPECT_EQ(traffic::ContentLineCount(*m.Windows.searchOutput->outputView), 2);
    OpenAutoSave();
    saveRemainingButton->click();
    EXPECT_EQ(m.Windows.searchOutput->outputView->TextLength(), 0);
    ASSERT_TRUE(WaitForFiles(1));
    EXPECT_EQ(SavedLines(), ShownLines());

    QString start;
    m.Logs.OpenDialog = [&](const QString& from) {
        start = from;
        return QString();
    };
    openFileButton->click();
    EXPECT_EQ(start, QString::fromStdString(folder.String()) + "/");
}

// Opened from its toolbar button at the mouse pointer; "Ok" stores the limits.
TEST_F(AutoSaveDialogTest, AutoClearOkLimitsTheLineCounts) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint pointer(screen.left() + 40, screen.bottom() - 40);
    QCursor::setPos(pointer);
    NamedChild<QToolButton>(&m, "autoClearButton")->click();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Auto Clear");
    EXPECT_TRUE(autoClearPanel->isVisible());
    EXPECT_FALSE(autoSavePanel->isVisible());
    EXPECT_EQ(dialog->frameGeometry().topLeft(),
              QPoint(pointer.x(), pointer.y() - dialog->frameGeometry().height() - 50));
    EXPECT_EQ(clearLinesEdit->text(), "2000");
    EXPECT_EQ(keepLinesEdit->text(), "1000");
    EXPECT_TRUE(autoClearCheck->isChecked());

    struct Case {
        const char *lines, *keep;
        int32_t storedLines, storedKeep;
    };
    const Case cases[] = {
        {"500", "800", 500, 500},
        {"200000", "150000", 120000, 120000},
        {"130000", "5000", 120000, 5000},
        {"3000", "-5", 3000, -5}, // no lower limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lines) + "/" + c.keep);
        NamedChild<QToolButton>(&m, "autoClearButton")->click();
        clearLinesEdit->setText(c.lines);
        keepLinesEdit->setText(c.keep);
        autoClearCheck->setChecked(false);
        clearOkButton->click();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(Settings.AutoClearLines, c.storedLines);
        EXPECT_EQ(Settings.AutoClearKeepLines, c.storedKeep);
        EXPECT_EQ(Settings.AutoClearEnabled, 0);
    }

    // A number that is not one stops there; the ones before keep their new values.
    NamedChild<QToolButton>(&m, "autoClearButton")->click();
    clearDefaultButton->click();
    EXPECT_EQ(clearLinesEdit->text(), "2000");
    EXPECT_EQ(keepLinesEdit->text(), "1000");
    EXPECT_TRUE(autoClearCheck->isChecked());
    keepLinesEdit->setText("x");
    clearOkButton->click();
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_EQ(w.app.messages.shown[0].text, "\"x\" is an invalid integer");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Settings.AutoClearEnabled, 1);
    EXPECT_EQ(Settings.AutoClearLines, 2000);
    EXPECT_EQ(Settings.AutoClearKeepLines, -5);
    clearCancelButton->click();
    EXPECT_FALSE(dialog->isVisible());
}

// Find All's results in the search output are in no file: "Save Remaining" takes auto save's
// lines out of the view and leaves them.
TEST_F(AutoSaveDialogTest, SaveRemainingLeavesWhatFindAllFound) {
    SwitchOn(100);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x0A", "\x0B"});
    FindDialog* find = m.Windows.findDialog;
    find->findTextEdit->setText("0B");
    find->findAllCheck->setChecked(true);
    find->Search();
    ASSERT_TRUE(w.app.WaitFor([&] { return !find->Searching(); }));
    Receive({"\x0C"});
    views::TrafficView* output = m.Windows.searchOutput->outputView;
    ASSERT_EQ(traffic::ContentLineCount(*output), 2);
    const std::u16string found = output->LineText(0);
    EXPECT_TRUE(found.ends_with(u"0B")) << QString::fromStdU16String(found).toStdString();

    OpenAutoSave();
    saveRemainingButton->click();
    EXPECT_EQ(output->Text(), found + u'\r');
    ASSERT_TRUE(WaitForFiles(1));
    EXPECT_EQ(SavedLines(), ShownLines());
}

// A folder path longer than the settings record keeps (255 bytes) is used as given.
TEST_F(AutoSaveDialogTest, AFolderPathLongerThanTheRecordKeepsIsUsedWhole) {
    const std::filesystem::path deep =
        folder.Path() / std::string(150, 'a') / std::string(150, 'b');
    std::filesystem::create_directories(deep);
    ASSERT_GT(deep.string().size(), 255u);
    OpenAutoSave();
    saveLinesEdit->setText("2");
    saveFolderEdit->setText(QString::fromStdString(deep.string()));
    autoSaveCheck->setChecked(true);
    saveOkButton->click();
    EXPECT_TRUE(w.app.messages.shown.empty());
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x01", "\x02"});
    ASSERT_TRUE(w.app.WaitFor(
        [&] { return FileNames(deep).size() == 1 && !m.Traffic->AutoSave().Writer().Busy(); }));
    OpenAutoSave();
    EXPECT_EQ(saveFolderEdit->text().toStdString(), deep.string());
}

// At Exit what auto save holds goes into a file, however few lines it is.
TEST_F(AutoSaveDialogTest, ExitWritesTheLinesCollectedSoFar) {
    SwitchOn(100);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x0A", "\x0B"});
    EXPECT_TRUE(m.close());
    EXPECT_TRUE(w.app.messages.shown.empty());
    ASSERT_EQ(FileNames(folder.Path()).size(), 1u);
    EXPECT_EQ(SavedLines(), ShownLines());
}

// At Exit, lines that cannot be written are not lost without a word: the user is told how many
// lines and why, and asked; "Yes" keeps the program running with the lines kept, "No" (also
// what a box answers when the program ends on a signal) ends it.
TEST_F(AutoSaveDialogTest, ExitAsksBeforeLinesThatCannotBeWrittenAreLost) {
    SwitchOn(100);
    ASSERT_TRUE(w.OpenPty());
    Receive({"\x0A", "\x0B"});
    std::filesystem::remove_all(folder.Path());
    w.app.messages.answers = {base::MsgAnswer::Yes};
    EXPECT_FALSE(m.close());
    ASSERT_EQ(w.app.messages.shown.size(), 1u);
    const base::MessageBoxRequest& asked = w.app.messages.shown[0];
    EXPECT_EQ(asked.caption, "AutoSave");
    EXPECT_EQ(asked.buttons, base::MsgButtons::YesNo);
    EXPECT_EQ(asked.icon, base::MsgIcon::Warning);
    EXPECT_NE(asked.text.find("The 2 lines not saved yet are lost"), std::string::npos)
        << asked.text;
    EXPECT_NE(asked.text.find(folder.String()), std::string::npos) << asked.text;
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.Traffic->AutoSave().Writer().WaitingLines(), 2u);

    w.app.messages.answers = {base::MsgAnswer::No};
    w.app.messages.shown.clear();
    EXPECT_TRUE(m.close());
    EXPECT_EQ(w.app.messages.shown.size(), 1u);
    EXPECT_FALSE(m.isVisible());
}
