// The port list of the main toolbar: each item is the plain path, described in a second column
// of the open list and in its tooltip; stable by-id names are offered and open the device they
// lead to. The system's ports come from a fake sysfs and /dev.

#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "support/AppHarness.h"
#include "support/FakePortTree.h"
#include "support/PortWindow.h"
#include "support/PtyPair.h"

#include <QAbstractItemView>
#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::FakePortTree;

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Pixels of the item's row, right of x, that differ from the row's background.
int InkRightOf(const QImage& image, const QRect& row, int x) {
    const QRect shown = row.intersected(image.rect()).adjusted(0, 0, -1, 0);
    const QRgb background = image.pixel(shown.right(), shown.center().y());
    int ink = 0;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int at = x; at < shown.right(); ++at)
            ink += image.pixel(at, y) != background;
    return ink;
}

} // namespace

TEST(PortList, ItemsAreThePathsAndTheOpenListDescribesThem) {
    testsupport::GuiApp();
    testsupport::MessageRecorder messages;
    FakePortTree tree;
    PortListBox list;
    list.SystemPorts = [&] { return port::ListSystemPorts(tree.Folders()); };
    list.Refill({"/dev/pts/77"});

    const QString adapter = Q(tree.Path("ttyUSB0"));
    const QString link = Q(tree.Path("serial/by-id/") + FakePortTree::AdapterLink);
    const std::vector<std::pair<QString, QString>> expected = {
        {"/dev/pts/77", ""},
        {link, "same device as " + adapter},
        {Q(tree.Path("ttyACM0")),
         "Board CDC, Raspberry Pi, USB 2e8a:000a, serial E6614C311B7A5A2F"},
        {Q(tree.Path("ttyS0")), "16550A UART"},
        {adapter, "FT232R USB UART, FTDI, USB 0403:6001, serial A50285BI"},
        {"LOOPBACK", "built-in loopback plug"},
    };
    ASSERT_EQ(list.count(), int(expected.size()));
    for (int i = 0; i < list.count(); ++i) {
        const auto& [path, description] = expected[size_t(i)];
        EXPECT_EQ(list.itemText(i), path);
        EXPECT_EQ(list.itemData(i, PortListBox::DescriptionRole).toString(), description);
        EXPECT_EQ(list.itemData(i, Qt::ToolTipRole).toString(), description);
    }
    EXPECT_TRUE(messages.shown.empty());

    // The chosen text stays the plain path, and survives a refill.
    list.setCurrentIndex(list.findText(adapter));
    list.Refill({"/dev/pts/77"});
    EXPECT_EQ(list.currentText(), adapter);

    // The open list is wide enough for both columns and draws the description beside the path.
    list.showPopup();
    QAbstractItemView* view = list.view();
    const QFontMetrics metrics = view->fontMetrics();
    const int pathColumn = metrics.horizontalAdvance(link);
    EXPECT_GE(view->width(), pathColumn + metrics.horizontalAdvance(expected[2].second));
    const QImage shot = view->viewport()->grab().toImage();
    const int column = view->visualRect(list.model()->index(0, 0)).left() + pathColumn + 4;
    // The chosen row (the adapter) is highlighted; the rows above it are plain.
    EXPECT_GT(InkRightOf(shot, view->visualRect(list.model()->index(3, 0)), column), 0);
    EXPECT_EQ(InkRightOf(shot, view->visualRect(list.model()->index(0, 0)), column), 0);
    list.hidePopup();
}

TEST(PortList, AnUnreadableSystemListIsReportedOnce) {
    testsupport::GuiApp();
    testsupport::MessageRecorder messages;
    PortListBox list;
    list.SystemPorts = [] { return port::SystemPortList{{}, false, "the registry"}; };
    list.Refill({"/dev/pts/77"});
    list.Refill({"/dev/pts/77"});
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].caption, "Port");
    EXPECT_EQ(messages.shown[0].text, "The list of serial ports cannot be read from the registry. "
                                      "Ports given with --port and LOOPBACK are still offered.");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.itemText(0), "/dev/pts/77");
    EXPECT_EQ(list.itemText(1), "LOOPBACK");
}

// A stable name opens the device it leads to; the caption shows the name that was chosen.
TEST(PortList, AStableNameOpensItsDevice) {
    testsupport::PtyPair pty;
    FakePortTree tree;
    const std::filesystem::path link = tree.Dev() / "serial/by-id/usb-Board_E661-if00";
    std::filesystem::create_symlink(pty.SlavePath(), link);
    testsupport::AppHarness app({}, [&](MainWindow& m) {
        m.portList->SystemPorts = [&] { return port::ListSystemPorts(tree.Folders()); };
    });
    MainWindow& m = *app.main;
    const int at = m.portList->findText(Q(link.string()));
    ASSERT_GE(at, 0);
    EXPECT_EQ(m.portList->itemData(at, Qt::ToolTipRole).toString(),
              Q("same device as " + pty.SlavePath()));
    ASSERT_TRUE(testsupport::Choose(m.portList, Q(link.string())));
    app.ClickStart();
    EXPECT_TRUE(m.Engine->Link().Port.Connected());
    EXPECT_EQ(m.windowTitle(), Q("Kestrova Ombrixa  [" + link.string() + ",9600,None,8,1]"));
    m.startButton->click();
}
