// The receive filter dialog: opened at the mouse pointer from its toolbar button, its grid, the
// two checks of "Ok", and a filtered line kept out of the view on a real pseudo-terminal while
// the receive trigger still gets it.

#include "settings/FilterDialog.h"
#include "engine/Session.h"
#include "mainwindow/MainStatusBar.h"
#include "record/SettingsRecord.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "traffic/TrafficEngine.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::NamedChild;
using testsupport::PortWindow;

namespace {

class FilterDialogTest : public ::testing::Test {
protected:
    void Open() {
        NamedChild<QToolButton>(&m, "filterSettingsButton")->click();
        ASSERT_TRUE(dialog->isVisible());
    }
    void SetCell(int row, int column, const QString& text) {
        filterGrid->item(row, column)->setText(text);
    }
    QString Cell(int row, int column) { return filterGrid->item(row, column)->text(); }

    PortWindow w;
    MainWindow& m = w.Main();
    FilterDialog* dialog = m.Windows.filterDialog;
    // The dialog's controls, found as a user finds them.
    QTableWidget* filterGrid = NamedChild<QTableWidget>(dialog, "filterGrid");
    QCheckBox* filterEnableCheck = NamedChild<QCheckBox>(dialog, "filterEnableCheck");
    QPushButton* filterOkButton = NamedChild<QPushButton>(dialog, "filterOkButton");
    QPushButton* filterCancelButton = NamedChild<QPushButton>(dialog, "filterCancelButton");
};

} // namespace

TEST_F(FilterDialogTest, OpensAtThePointerWithTheStoredRows) {
    Settings.FilterList[1] = {7, {}, 0};
    Settings.FilterList[1].ByteValue.Set("0A");
    Settings.FilterList[3] = {0, {}, 0};
    Settings.FilterList[3].ByteValue.Set("FF"); // an empty row shows empty cells
    Settings.FilterEnabled = 0;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(screen.center());
    Open();
    EXPECT_EQ(dialog->windowTitle(), "Receiving Filter");
    // The button shows the filter's state, not the click.
    EXPECT_FALSE(NamedChild<QToolButton>(&m, "filterSettingsButton")->isChecked() ||
                 NamedChild<QToolButton>(&m, "filterSettingsButton")->isDown());
    const QSize size = dialog->frameGeometry().size();
    EXPECT_EQ(dialog->frameGeometry().topLeft(),
              QPoint(screen.center().x(), screen.center().y() - size.height() - 50));
    QStringList headers;
    for (int c = 0; c < 3; ++c)
        headers << filterGrid->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Items", "Byte N", "Value(Hex)"}));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
        EXPECT_FALSE(filterGrid->item(r, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(filterGrid->item(r, 1)->flags() & Qt::ItemIsEditable);
    }
    EXPECT_EQ(Cell(1, 1), "7");
    EXPECT_EQ(Cell(1, 2), "0A");
    EXPECT_EQ(Cell(3, 1), "");
    EXPECT_EQ(Cell(3, 2), "");
    EXPECT_FALSE(filterEnableCheck->isChecked());
}

// The pointer near the right edge moves the dialog left so that it ends at the edge; near the
// top the dialog starts at the top of the screen, so its title bar stays within reach.
TEST_F(FilterDialogTest, PlacementKeepsTheDialogOnTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Open();
    const int height = dialog->frameGeometry().height();
    filterCancelButton->click();
    struct Case {
        QPoint pointer;
        bool atRightEdge, atTop;
    };
    const Case cases[] = {
        {{screen.right() - 5, screen.bottom() - 10}, true, false},
        {{screen.left() + 10, screen.top() + 5}, false, true},
        // Room for the dialog above the pointer, but not for the 50 pixels more.
        {{screen.left() + 10, screen.top() + height + 20}, false, true},
    };
    for (const Case& c : cases) {
        QCursor::setPos(c.pointer);
        Open();
        const QRect frame = dialog->frameGeometry();
        SCOPED_TRACE(c.pointer.y());
        if (c.atRightEdge)
            EXPECT_EQ(frame.right(), screen.right());
        else
            EXPECT_EQ(frame.left(), c.pointer.x());
        if (c.atTop)
            EXPECT_EQ(frame.top(), screen.top());
        else
            EXPECT_EQ(frame.top(), c.pointer.y() - frame.height() - 50);
        filterCancelButton->click();
    }
}

// Row by row: a "Byte N" that is no number, or a value that is not two hex digits, makes that
// cell current and stops; rows before keep what they got, the switch is not stored.
TEST_F(FilterDialogTest, OkChecksEveryRowAndStopsAtTheFirstBadCell) {
    struct Case {
        const char *number, *value;
        const char* message; // nullptr: accepted
        int column;
    };
    const Case cases[] = {
        {"x", "01", "The input value must be integer.", 1},
        {" 3", "01", "The input value must be integer.", 1},
        {"3", "1", "The input value must be hexadecimal.", 2},
        {"3", "0G", "The input value must be hexadecimal.", 2},
        {"3", "01 ", "The input value must be hexadecimal.", 2},
        {"3", "", "The input value must be hexadecimal.", 2},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "/" + c.value);
        Settings.FilterEnabled = 0;
        Settings.FilterList[0] = {9, {}, 0};
        Settings.FilterList[2] = {9, {}, 0};
        w.app.messages.shown.clear();
        SetCell(0, 1, "2");
        SetCell(0, 2, "0a");
        SetCell(1, 1, "");
        SetCell(2, 1, c.number);
        SetCell(2, 2, c.value);
        filterEnableCheck->setChecked(true);
        filterOkButton->click();
        ASSERT_EQ(w.app.messages.shown.size(), 1u);
        EXPECT_EQ(w.app.messages.shown[0].caption, "Filter");
        EXPECT_EQ(w.app.messages.shown[0].text, c.message);
        EXPECT_EQ(w.app.messages.shown[0].icon, base::MsgIcon::Warning);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(filterGrid->currentRow(), 2);
        EXPECT_EQ(filterGrid->currentColumn(), c.column);
        EXPECT_EQ(Settings.FilterList[0].ByteNumber, 2);
        EXPECT_EQ(Settings.FilterList[0].ByteValue.Get(), "0A");
        // A number read is stored at once, even when its value then fails.
        EXPECT_EQ(Settings.FilterList[2].ByteNumber, c.column == 2 ? 3 : 9);
        EXPECT_EQ(Settings.FilterEnabled, 0);
    }
}

// Accepted rows are stored (values upper case, an empty "Byte N" empties the row), the switch is
// stored and the toolbar button follows it; a filtered line stays out of the view but is
// counted, and the receive trigger gets it.
TEST_F(FilterDialogTest, OkStoresTheRowsAndTheFilterHoldsLinesBack) {
    ASSERT_TRUE(w.OpenPty());
    Open();
    SetCell(0, 1, "2");
    SetCell(0, 2, "0a");
    SetCell(1, 1, "");
    SetCell(1, 2, "FF");
    SetCell(4, 1, "0");
    SetCell(4, 2, "ff");
    filterEnableCheck->setChecked(true);
    filterOkButton->click();
    EXPECT_TRUE(w.app.messages.shown.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings.FilterEnabled, 1);
    EXPECT_EQ(Settings.FilterList[0].ByteValue.Get(), "0A");
    EXPECT_EQ(Settings.FilterList[1].ByteNumber, 0);
    EXPECT_EQ(Settings.FilterList[1].ByteValue.Get(), "");
    EXPECT_EQ(Settings.FilterList[4].ByteNumber, 0);
    EXPECT_EQ(Settings.FilterList[4].ByteValue.Get(), "FF");
    EXPECT_TRUE(NamedChild<QToolButton>(&m, "filterSettingsButton")->isChecked() ||
                NamedChild<QToolButton>(&m, "filterSettingsButton")->isDown());

    // The pump's tick is run by hand here, so the data it hands to the trigger can be read
    // before the next tick replaces it.
    m.Traffic->Pump().SetRunning(false);
    w.pty.Write("\x01\x0B\x03");
    // The receive thread counts a line's bytes as it queues the line.
    ASSERT_TRUE(w.app.WaitFor([&] { return m.Engine->Link().RxCount == 3; }));
    m.Traffic->Pump().PumpTick();
    ASSERT_TRUE(m.Traffic->Pump().LastReceived());
    EXPECT_EQ(m.Traffic->Pump().LastReceived()->Bytes, "\x01\x0B\x03");
    m.Traffic->Pump().SetRunning(true);
    w.pty.Write("\x01\x0A\x03");
    ASSERT_TRUE(w.WaitShown("01 0A 03"));
    EXPECT_EQ(testsupport::ViewText(m.receiveView).find("0B"), std::string::npos);
    EXPECT_TRUE(w.WaitPanel(MainStatusBar::RxPanel, "RX: 6"));

    // Cancel stores nothing; the button still follows the stored switch when the dialog closes.
    Open();
    filterEnableCheck->setChecked(false);
    SetCell(0, 2, "77");
    filterCancelButton->click();
    EXPECT_EQ(Settings.FilterEnabled, 1);
    EXPECT_EQ(Settings.FilterList[0].ByteValue.Get(), "0A");
    EXPECT_TRUE(NamedChild<QToolButton>(&m, "filterSettingsButton")->isChecked() ||
                NamedChild<QToolButton>(&m, "filterSettingsButton")->isDown());
}
