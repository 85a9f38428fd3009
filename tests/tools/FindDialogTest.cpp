// Find over the receive view as a user drives it, through the whole program: the find dialog and
// its controls, find next in order with the "Not Found" question, Match Case, find all into the
// search output with time stamps and colours, F3 and Ctrl+F, a find all cut short by closing the
// dialog, and an empty view.

#include "tools/FindDialog.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsRecord.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

using base::MsgAnswer;
using testsupport::ColourRuns;
using testsupport::NamedChild;
using testsupport::Runs;

namespace {

const QColor Grey(128, 128, 128);
const QColor ReceivedBlue(0, 0, 200); // the received-data colour of a first start

class FindTest : public ::testing::Test {
protected:
    FindTest() {
        Settings.AutoClearEnabled = 0; // the views here hold what the test puts in
        m.show();
        m.activateWindow();
        QApplication::setActiveWindow(&m);
        app.WaitFor([&] { return m.isActiveWindow(); });
    }

    // A received line as the traffic pump shows it: the time stamp in grey, the data in blue.
    void Receive(std::string_view prefix, std::string_view data) {
        m.Traffic->Pump().AppendLine(*view, prefix, Settings.ReceiveFontColor, data);
    }
    void OpenDialog() {
        NamedChild<QAction>(&m, "findAction")->trigger();
        ASSERT_TRUE(dialog.isVisible());
    }
    // The occurrence the receive view has selected, as (start, text).
    std::pair<int, std::string> Selected() const {
        return {view->SelectionStart(),
                QString::fromStdU16String(view->SelectedText()).toStdString()};
    }
    bool WaitForSearchEnd() {
        return app.WaitFor([&] { return !dialog.Searching(); }, 20000);
    }

    testsupport::AppHarness app;
    MainWindow& m = *app.main;
    FindDialog& dialog = *m.Windows.findDialog;
    views::TrafficView* view = m.receiveView;
    views::TrafficView* output = m.Windows.searchOutput->outputView;
    QDockWidget* outputWindow = m.Docks->FindDock;
};

TEST_F(FindTest, DialogShowsItsControlsAndOpensOnTheSelection) {
    EXPECT_EQ(dialog.windowTitle(), "Find");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(testsupport::NamedChild<QLabel>(&dialog, "findWhatLabel")->text(), "Find What:");
    EXPECT_EQ(dialog.findTextEdit->accessibleName(), "Find What");
    EXPECT_EQ(dialog.findTextEdit->width(), 201);
    EXPECT_EQ(dialog.findNextButton->text(), "Find Next (&F)");
    EXPECT_EQ(dialog.findAllCheck->text(), "Find All");
    EXPECT_EQ(dialog.matchCaseCheck->text(), "Match Case");
    EXPECT_EQ(testsupport::NamedChild<QPushButton>(&dialog, "findCancelButton")->text(), "Cancel");
    EXPECT_FALSE(dialog.findAllCheck->isChecked());
    EXPECT_FALSE(dialog.matchCaseCheck->isChecked());
    for (const char* name : {"findWhatLabel", "findTextEdit", "findNextButton", "findAllCheck",
                             "matchCaseCheck", "findCancelButton"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;

    Receive("[10:00:00.000] ", "41 62 63");
    Receive("[10:00:00.001] ", "abc 01 abc");
    // Nothing selected: an empty field and Find Next off until something is typed.
    view->SetCaretPosition(3);
    OpenDialog();
    EXPECT_EQ(dialog.pos(), m.frameGeometry().topLeft() + QPoint(50, 100));
    EXPECT_EQ(dialog.findTextEdit->text(), "");
    EXPECT_FALSE(dialog.findNextButton->isEnabled());
    QTest::keyClicks(dialog.findTextEdit, "ab");
    EXPECT_TRUE(dialog.findNextButton->isEnabled());
    dialog.findTextEdit->clear();
    EXPECT_FALSE(dialog.findNextButton->isEnabled());
    testsupport::NamedChild<QPushButton>(&dialog, "findCancelButton")->click();
    EXPECT_FALSE(dialog.isVisible());

    // " abc" selected (blanks trimmed): the first Find Next finds the next abc after it.
    const int second = view->LineStart(1);
    view->Select(second + 14, 4);
    OpenDialog();
    EXPECT_EQ(dialog.findTextEdit->text(), "abc");
    EXPECT_TRUE(dialog.findNextButton->isEnabled());
    dialog.findNextButton->click();
    EXPECT_EQ(Selected(), std::make_pair(second + 22, std::string("abc")));
}

// Occurrences in order from the caret, then the question; OK goes on from the first character.
TEST_F(FindTest, FindNextGoesThroughTheViewAndAsksBeforeStartingAgain) {
    Receive("", "ab 00");
    Receive("[10:00:00.000] ", "01 AB");
    Receive("[10:00:00.001] ", "aB 02");
    view->SetCaretPosition(0);
    OpenDialog();
    QTest::keyClicks(dialog.findTextEdit, "ab");
    const int line2 = view->LineStart(1), line3 = view->LineStart(2);
    const std::pair<int, std::string> expected[] = {
        {0, "ab"}, {line2 + 18, "AB"}, {line3 + 15, "aB"}};
    for (const auto& occurrence : expected) {
        dialog.findNextButton->click();
        EXPECT_EQ(Selected(), occurrence);
    }
    EXPECT_TRUE(app.messages.shown.empty());

    app.messages.answers = {MsgAnswer::Ok};
    dialog.findNextButton->click();
    ASSERT_EQ(app.messages.shown.size(), 1u);
    const base::MessageBoxRequest& box = app.messages.shown[0];
    EXPECT_EQ(box.caption, "Not Found");
    EXPECT_EQ(box.text, "'ab' not found! continue search from the beginning? ");
    EXPECT_EQ(box.icon, base::MsgIcon::Question);
    EXPECT_EQ(box.buttons, base::MsgButtons::OkCancel);
    EXPECT_EQ(Selected(), expected[0]);

    // Cancel stops where it is; the search after it starts at the beginning.
    dialog.findNextButton->click();
    dialog.findNextButton->click();
    app.messages.answers = {MsgAnswer::Cancel};
    dialog.findNextButton->click();
    EXPECT_EQ(app.messages.shown.size(), 2u);
    EXPECT_EQ(Selected(), expected[2]);
    dialog.findNextButton->click();
    EXPECT_EQ(app.messages.shown.size(), 2u);
    EXPECT_EQ(Selected(), expected[0]);
    EXPECT_FALSE(dialog.Searching());
    EXPECT_EQ(dialog.windowTitle(), "Find");
}

TEST_F(FindTest, MatchCaseDecidesWhetherLettersMustMatch) {
    Receive("[10:00:00.000] ", "abc");
    Receive("[10:00:00.001] ", "ABC");
    const int line2 = view->LineStart(1);
    struct Case {
        const char* text;
        bool matchCase;
        int found; // -1: not found
    };
    const Case cases[] = {
        {"ABC", false, 15}, {"ABC", true, line2 + 15}, {"Abc", true, -1}, {"aBc", false, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.matchCase ? " matching case" : ""));
        view->SetCaretPosition(0);
        OpenDialog();
        dialog.findTextEdit->setText(c.text);
        dialog.matchCaseCheck->setChecked(c.matchCase);
        app.messages.shown.clear();
        app.messages.answers = {MsgAnswer::Cancel};
        dialog.findNextButton->click();
        if (c.found < 0) {
            EXPECT_EQ(app.messages.shown.size(), 1u);
            EXPECT_FALSE(view->HasSelection());
        } else {
            EXPECT_TRUE(app.messages.shown.empty());
            EXPECT_EQ(view->SelectionStart(), c.found);
        }
        dialog.close();
    }
}

// Each matching line once, its time stamp up to "]" and a blank in grey, its data in the
// received colour; the search output is hidden while it fills and shown again afterwards, even
// when it was hidden before.
TEST_F(FindTest, FindAllListsExactlyTheMatchingLinesWithStampsAndColours) {
    Receive("[10:00:00.000] ", "01 02 03 0D 0A");
    Receive("[10:00:00.001] ", "04 05");
    Receive("", "0D 0A 06"); // a line without "]" is copied whole
    Receive("[10:00:00.002 Rx] ", "0d 0a");
    output->setPlainText("from an earlier search");
    NamedChild<QToolButton>(&m, "searchWindowButton")->click(); // the search output window hidden
    ASSERT_FALSE(outputWindow->isVisible());

    OpenDialog();
    dialog.findTextEdit->setText("0D 0A");
    dialog.findAllCheck->setChecked(true);
    dialog.findNextButton->click();
    EXPECT_TRUE(dialog.Searching());
    EXPECT_EQ(dialog.windowTitle(), "Finding...");
    EXPECT_FALSE(outputWindow->isVisible());
    ASSERT_TRUE(WaitForSearchEnd());

    const ColourRuns expected = {
        {"[10:00:00.000] ", Grey},    {"01 02 03 0D 0A\n", ReceivedBlue},
        {"0D 0A 06\n", ReceivedBlue}, // joins the run before: same colour
        {"[10:00:00.002 Rx] ", Grey}, {"0d 0a\n", ReceivedBlue},
    };
    ColourRuns want;
    for (const auto& run : expected) {
        if (!want.empty() && want.back().second == run.second)
            want.back().first += run.first;
        else
            want.push_back(run);
    }
    EXPECT_EQ(Runs(output), want);
    EXPECT_EQ(output->CaretPosition(), 0);
    EXPECT_EQ(Settings.FindWindowVisible, 1);
    EXPECT_TRUE(outputWindow->isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Find");

    // Matching case, only the upper-case line pair is left out.
    dialog.matchCaseCheck->setChecked(true);
    dialog.findNextButton->click();
    ASSERT_TRUE(WaitForSearchEnd());
    EXPECT_EQ(testsupport::ViewText(output), "[10:00:00.000] 01 02 03 0D 0A\n0D 0A 06\n");
}

// A long Find All keeps the window responsive: it works in slices, F3 does nothing meanwhile, and
// closing the dialog stops it after the current line with what it found so far shown.
TEST_F(FindTest, ClosingTheDialogStopsALongFindAll) {
    constexpr int lines = 110000; // below the 120,000 lines at which the status tick cuts a view
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += "[10:00:00.000] 0D 0A " + std::to_string(i) + "\n";
    view->LoadFromBytes(text, false);
    OpenDialog();
    dialog.findTextEdit->setText("0d 0a");
    dialog.findAllCheck->setChecked(true);
    dialog.findNextButton->click();
    ASSERT_TRUE(app.WaitFor([&] { return output->LineCount() > 1; }));
    ASSERT_TRUE(dialog.Searching());

    view->SetCaretPosition(0);
    NamedChild<QAction>(&m, "findNextAction")->trigger(); // F3 while searching
    EXPECT_FALSE(view->HasSelection());

    dialog.close();
    ASSERT_TRUE(WaitForSearchEnd());
    const int found = traffic::ContentLineCount(*output);
    EXPECT_GT(found, 0);
    EXPECT_LT(found, lines);
    EXPECT_EQ(testsupport::ViewText(output).substr(0, 22), "[10:00:00.000] 0D 0A 0");
    EXPECT_EQ(output->CaretPosition(), 0);
    EXPECT_TRUE(outputWindow->isVisible());
}

// F3 searches again with the dialog's text and check boxes while the dialog is hidden; Ctrl+F
// brings the dialog up.
TEST_F(FindTest, KeysFindAndFindAgain) {
    Receive("[10:00:00.000] ", "7E 01 7E");
    view->SetCaretPosition(0);
    QTest::keyClick(&m, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(dialog.isVisible());
    QTest::keyClicks(dialog.findTextEdit, "7e");
    // F3 in the dialog itself, while it is the active window.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(app.WaitFor([&] { return dialog.isActiveWindow(); }));
    QTest::keyClick(dialog.findTextEdit, Qt::Key_F3);
    EXPECT_EQ(Selected(), std::make_pair(15, std::string("7E")));
    dialog.close();
    QApplication::setActiveWindow(&m);
    QTest::keyClick(&m, Qt::Key_F3);
    EXPECT_EQ(Selected(), std::make_pair(21, std::string("7E")));
}

TEST_F(FindTest, AnEmptyViewMakesEverySearchANoOp) {
    output->setPlainText("kept");
    const bool outputShown = outputWindow->isVisible();
    OpenDialog();
    dialog.findTextEdit->setText("01");
    for (bool all : {false, true}) {
        dialog.findAllCheck->setChecked(all);
        dialog.findNextButton->click();
        NamedChild<QAction>(&m, "findNextAction")->trigger();
        EXPECT_FALSE(dialog.Searching());
    }
    EXPECT_TRUE(app.messages.shown.empty());
    EXPECT_EQ(testsupport::ViewText(output), "kept");
    EXPECT_EQ(outputWindow->isVisible(), outputShown);
    EXPECT_EQ(dialog.windowTitle(), "Find");
}

} // namespace
