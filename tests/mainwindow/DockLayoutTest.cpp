// Docking the send window and the search output as a user does it, through the whole program on
// a real data folder: mouse drags by the title bars (the offscreen platform moves the windows as
// a desktop would), the sides and sizes read back from the file "data", restarts, the close
// buttons, the splitters, and what a docked view keeps across a move.

#include "mainwindow/DockLayout.h"
#include "mainwindow/MainWindow.h"
#include "sending/SendWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "support/PortWindow.h"
#include "support/RecordFile.h"
#include "tools/SearchOutputWindow.h"
#include "views/DockTitlePanel.h"
#include "views/FloatingCaption.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAction>
#include <QDockWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::AppHarness;
using testsupport::NamedChild;
using testsupport::ReadRecord;
using testsupport::TempDataHome;
using testsupport::WriteRecord;

namespace {

enum Side : int32_t { Floating = 0, Left = 1, Top = 2, Right = 3, Bottom = 4 };

Qt::DockWidgetArea AreaOf(int32_t side) {
    constexpr Qt::DockWidgetArea areas[] = {Qt::NoDockWidgetArea, Qt::LeftDockWidgetArea,
                                            Qt::TopDockWidgetArea, Qt::RightDockWidgetArea,
                                            Qt::BottomDockWidgetArea};
    return areas[side];
}

bool Across(int32_t side) {
    return side == Left || side == Right;
}

// One of the two dockable windows with its controls and its fields of the settings record.
struct Dockable {
    const char* name;
    QDockWidget* dock;
    DockTitlePanel* panel;
    FloatingCaption* caption;
    QToolButton* showButton;
    int32_t SettingsRecord::*side;
    int32_t SettingsRecord::*width;
    int32_t SettingsRecord::*height;
    uint8_t SettingsRecord::*visible;
};

Dockable Window(MainWindow& m, bool send) {
    QDockWidget* dock = send ? m.Docks->SendDock : m.Docks->FindDock;
    return {send ? "Send" : "Search Output",
            dock,
            send ? m.Windows.sendWindow->sendTitlePanel : m.Windows.searchOutput->titlePanel,
            m.Docks->CaptionOf(dock),
            send ? NamedChild<QToolButton>(&m, "sendWindowButton")
                 : NamedChild<QToolButton>(&m, "searchWindowButton"),
            send ? &SettingsRecord::SendDockSide : &SettingsRecord::FindDockSide,
            send ? &SettingsRecord::SendDockWidth : &SettingsRecord::FindDockWidth,
            send ? &SettingsRecord::SendDockHeight : &SettingsRecord::FindDockHeight,
            send ? &SettingsRecord::SendWindowVisible : &SettingsRecord::FindWindowVisible};
}
Dockable SendWindow(MainWindow& m) {
    return Window(m, true);
}
Dockable FindWindow(MainWindow& m) {
    return Window(m, false);
}

// A point just inside one edge of the part of the main window that the sites and the receive
// view share (between the toolbar and the status bar): where a user lets go to dock there.
QPoint SitePoint(MainWindow& m, int32_t side) {
    const int top = NamedChild<QToolBar>(&m, "mainToolBar")->geometry().bottom() + 1;
    const int bottom = m.statusBar()->geometry().top() - 1;
    const int middleX = m.width() / 2, middleY = (top + bottom) / 2;
    switch (side) {
    case Left:
        return {8, middleY};
    case Top:
        return {middleX, top + 8};
    case Right:
        return {m.width() - 8, middleY};
    default:
        return {middleX, bottom - 8};
    }
}

// Presses the left button on a title bar, moves the mouse in steps to `to` (a point of the main
// window, or beside it) and lets go there.
void Drag(MainWindow& m, QWidget* grip, QPoint to) {
    QWindow* window = grip->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint from = grip->mapToGlobal(QPoint(30, grip->height() / 2));
    const QPoint target = m.mapToGlobal(to);
    QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(from));
    // By way of a point aside, so a target close to the grip is reached by a real drag too.
    const QPoint aside = from + QPoint(80, 80);
    constexpr int steps = 8;
    for (int i = 1; i <= 2 * steps; ++i) {
        const QPoint at = i <= steps ? from + (aside - from) * i / steps
                                     : aside + (target - aside) * (i - steps) / steps;
        // Once the window floats it follows the mouse, which is then over that window.
        window = grip->window()->windowHandle();
        QTest::mouseMove(window, window->mapFromGlobal(at));
        QApplication::processEvents();
    }
    window = grip->window()->windowHandle();
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->mapFromGlobal(target));
}

// The window is docked at the site (its settings side too) and Qt has finished laying it out.
bool DockedAt(MainWindow& m, const Dockable& w, int32_t side) {
    return !w.dock->isFloating() && m.dockWidgetArea(w.dock) == AreaOf(side) &&
           Settings.*w.side == side;
}

bool Floats(const Dockable& w) {
    return w.dock->isFloating() && Settings.*w.side == Floating && w.caption->isVisible();
}

// The title bar a docked window shows is its title panel; a floating one shows its caption bar.
void ExpectTitle(const Dockable& w, bool docked) {
    EXPECT_EQ(w.dock->titleBarWidget(), docked ? static_cast<QWidget*>(w.panel) : w.caption);
    EXPECT_EQ(w.panel->isVisible(), docked);
    EXPECT_EQ(w.caption->isVisible(), !docked);
}

// A button that shows a setting: check style or held down.
bool Pressed(const QToolButton* button) {
    return button->isChecked() || button->isDown();
}

int Extent(const Dockable& w, int32_t side) {
    return Across(side) ? w.dock->width() : w.dock->height();
}

// Dropping either window on any free site opens the site at 250 px (left, right) or 150 px (top,
// bottom) whatever size the window had, and the file keeps the side and the size.
TEST(DockLayout, DroppingOnEachSiteOpensItAtTheDropSizeAndTheFileKeepsIt) {
    for (bool sendMoves : {true, false}) {
        for (int32_t site : {Left, Top, Right, Bottom}) {
            SCOPED_TRACE(std::string(sendMoves ? "Send" : "Search Output") + " to site " +
                         std::to_string(site));
            const int32_t elsewhere = site == Top ? Bottom : Top;
            AppHarness app([&](const TempDataHome& home) {
                WriteRecord(home, [&](SettingsRecord& r) {
                    (sendMoves ? r.SendDockSide : r.FindDockSide) = Floating;
                    (sendMoves ? r.FindDockSide : r.SendDockSide) = elsewhere;
                });
            });
            MainWindow& m = *app.main;
            const Dockable w = sendMoves ? SendWindow(m) : FindWindow(m);
            const Dockable other = sendMoves ? FindWindow(m) : SendWindow(m);
            ASSERT_TRUE(Floats(w));
            ExpectTitle(w, false);

            Drag(m, w.caption, SitePoint(m, site));
            ASSERT_TRUE(app.WaitFor([&] {
                return DockedAt(m, w, site) && Extent(w, site) == (Across(site) ? 250 : 150);
            }));
            ExpectTitle(w, true);
            EXPECT_TRUE(DockedAt(m, other, elsewhere));
            const QSize docked = w.dock->size();

            m.close();
            const SettingsRecord stored = ReadRecord(app.home);
            EXPECT_EQ(stored.*w.side, site);
            EXPECT_EQ(QSize(stored.*w.width, stored.*w.height), docked);
            EXPECT_EQ(stored.*other.side, elsewhere);
        }
    }
}

// A site holds one window: it refuses the other window, and the window that held it until it
// has landed somewhere else. A window let go off every site floats and closes its site.
TEST(DockLayout, ASiteTakesOneWindowAndAWindowLetGoOffTheSitesFloats) {
    AppHarness app; // a first start: the send window at the left, the search output at the bottom
    MainWindow& m = *app.main;
    const Dockable send = SendWindow(m), find = FindWindow(m);
    ASSERT_TRUE(DockedAt(m, send, Left));
    ASSERT_TRUE(DockedAt(m, find, Bottom));
    EXPECT_FALSE(m.Docks->SiteAccepts(Left));
    EXPECT_FALSE(m.Docks->SiteAccepts(Bottom));
    EXPECT_TRUE(m.Docks->SiteAccepts(Top));
    EXPECT_TRUE(m.Docks->SiteAccepts(Right));

    const QSize findSize(Settings.FindDockWidth, Settings.FindDockHeight);
    Drag(m, find.panel, SitePoint(m, Left));
    ASSERT_TRUE(app.WaitFor([&] { return Floats(find); }));
    ExpectTitle(find, false);
    EXPECT_TRUE(DockedAt(m, send, Left));
    // The bottom site has closed; the window keeps its recorded size for its next dock.
    EXPECT_TRUE(app.WaitFor([&] {
        return m.centralWidget()->geometry().bottom() + 1 == m.statusBar()->geometry().top();
    }));
    EXPECT_EQ(QSize(Settings.FindDockWidth, Settings.FindDockHeight), findSize);

    Drag(m, send.panel, SitePoint(m, Left));
    ASSERT_TRUE(app.WaitFor([&] { return Floats(send); }));
    EXPECT_TRUE(app.WaitFor([&] { return m.centralWidget()->geometry().left() == 0; }));

    // Free now, the left site takes the search output at its drop width.
    EXPECT_TRUE(m.Docks->SiteAccepts(Left));
    Drag(m, find.caption, SitePoint(m, Left));
    ASSERT_TRUE(app.WaitFor([&] { return DockedAt(m, find, Left) && find.dock->width() == 250; }));
    Drag(m, send.caption, SitePoint(m, Left));
    ASSERT_TRUE(app.WaitFor([&] { return Floats(send); }));
    EXPECT_TRUE(DockedAt(m, find, Left));
}

struct Layout {
    int32_t sendSide, sendWidth, sendHeight;
    int32_t findSide, findWidth, findHeight;
    uint8_t sendVisible = 1, findVisible = 1;
};

// What the window shows of a stored layout, also after a restart from the file it left.
void ExpectLayout(MainWindow& m, const Layout& l) {
    const struct {
        Dockable w;
        int32_t side, width, height;
        uint8_t visible;
    } windows[] = {{SendWindow(m), l.sendSide, l.sendWidth, l.sendHeight, l.sendVisible},
                   {FindWindow(m), l.findSide, l.findWidth, l.findHeight, l.findVisible}};
    for (const auto& e : windows) {
        SCOPED_TRACE(e.w.name);
        EXPECT_EQ(e.w.dock->isVisible(), e.visible == 1);
        EXPECT_EQ(Pressed(e.w.showButton), e.visible == 1);
        // A side code that names no site docks nowhere: the window floats.
        const bool docked = e.side >= Left && e.side <= Bottom;
        EXPECT_EQ(e.w.dock->isFloating(), !docked);
        if (docked) {
            EXPECT_EQ(m.dockWidgetArea(e.w.dock), AreaOf(e.side));
        }
        if (docked && e.visible) {
            EXPECT_EQ(Extent(e.w, e.side), Across(e.side) ? e.width : e.height);
        }
        if (e.visible) {
            ExpectTitle(e.w, docked);
        }
        // Start-up itself records nothing.
        EXPECT_EQ(Settings.*e.w.side, e.side);
        EXPECT_EQ(Settings.*e.w.width, e.width);
        EXPECT_EQ(Settings.*e.w.height, e.height);
    }
}

TEST(DockLayout, ARestartRestoresSidesSizesFloatingAndVisibility) {
    const Layout layouts[] = {
        {Right, 300, 420, Top, 923, 180},
        {Floating, 250, 596, Left, 200, 400, 1, 0},
        {Bottom, 700, 90, Right, 260, 300, 0, 1},
        {Left, 220, 400, 7, 411, 311},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.sendSide) + "/" + std::to_string(l.findSide));
        AppHarness app([&](const TempDataHome& home) {
            WriteRecord(home, [&](SettingsRecord& r) {
                r.SendDockSide = l.sendSide;
                r.SendDockWidth = l.sendWidth;
                r.SendDockHeight = l.sendHeight;
                r.FindDockSide = l.findSide;
                r.FindDockWidth = l.findWidth;
                r.FindDockHeight = l.findHeight;
                r.SendWindowVisible = l.sendVisible;
                r.FindWindowVisible = l.findVisible;
            });
        });
        app.Spin(200);
        ExpectLayout(*app.main, l);
        QPoint floatingAt;
        if (l.sendSide == Floating)
            floatingAt = app.main->Docks->SendDock->pos();
        app.main->close();

        std::unique_ptr<MainWindow> second = CreateWindows();
        second->show();
        QApplication::processEvents();
        app.Spin(200);
        ExpectLayout(*second, l);
        if (l.sendSide == Floating) {
            EXPECT_EQ(second->Docks->SendDock->pos(), floatingAt);
        }
        second->close();
    }
}

// A stored size below 1 or beyond the main window opens the site as small as the window allows;
// the stored size stays until the user changes it.
TEST(DockLayout, AStoredSizeOutsideTheWindowOpensTheSiteAtItsLeast) {
    AppHarness app([](const TempDataHome& home) {
        WriteRecord(home, [](SettingsRecord& r) {
            r.SendDockWidth = 5000;
            r.FindDockHeight = 0;
        });
    });
    app.Spin(200);
    MainWindow& m = *app.main;
    const Dockable send = SendWindow(m), find = FindWindow(m);
    EXPECT_TRUE(DockedAt(m, send, Left));
    EXPECT_TRUE(DockedAt(m, find, Bottom));
    EXPECT_EQ(send.dock->width(), send.dock->minimumSizeHint().width());
    EXPECT_EQ(find.dock->height(), find.dock->minimumSizeHint().height());
    EXPECT_EQ(Settings.SendDockWidth, 5000);
    EXPECT_EQ(Settings.FindDockHeight, 0);
}

// Dragging a splitter, or resizing the main window, records the new size of the docked window
// (start-up's own layout does not), and the next start opens the site at that size.
TEST(DockLayout, SplittersAndWindowSizeReachTheFile) {
    AppHarness app;
    app.Spin(200);
    MainWindow& m = *app.main;
    const Dockable send = SendWindow(m);
    ASSERT_EQ(send.dock->width(), 250);
    EXPECT_NE(send.dock->height(), 596);
    EXPECT_EQ(Settings.SendDockHeight, 596); // the first start's value, not yet the window's

    // The splitter right of the send window, dragged 60 px to the right.
    QWindow* window = m.windowHandle();
    const QPoint grip(send.dock->geometry().right() + 2, send.dock->geometry().center().y());
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    for (int dx = 10; dx <= 60; dx += 10)
        QTest::mouseMove(window, grip + QPoint(dx, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(60, 0));
    ASSERT_TRUE(app.WaitFor([&] { return send.dock->width() == 310; }));
    EXPECT_EQ(Settings.SendDockWidth, 310);

    m.resize(m.width(), m.height() + 100);
    ASSERT_TRUE(app.WaitFor([&] { return Settings.SendDockHeight == send.dock->height(); }));
    const int height = send.dock->height();
    m.close();
    EXPECT_EQ(ReadRecord(app.home).SendDockWidth, 310);
    EXPECT_EQ(ReadRecord(app.home).SendDockHeight, height);

    std::unique_ptr<MainWindow> second = CreateWindows();
    second->show();
    app.Spin(200);
    EXPECT_EQ(second->Docks->SendDock->width(), 310);
    second->close();
}

// The close button of a docked window's title panel and of a floating window's caption bar hide
// the window and clear its visible field; the Send Window and Search Window commands bring it
// back where it was.
TEST(DockLayout, CloseButtonsHideAndTheCommandsBringBack) {
    AppHarness app;
    app.Spin(200);
    MainWindow& m = *app.main;
    const Dockable find = FindWindow(m), send = SendWindow(m);
    const int height = find.dock->height();

    find.panel->dockedCloseButton->click();
    EXPECT_EQ(Settings.FindWindowVisible, 0);
    EXPECT_FALSE(find.dock->isVisible());
    EXPECT_FALSE(Pressed(NamedChild<QToolButton>(&m, "searchWindowButton")));
    EXPECT_FALSE(NamedChild<QAction>(&m, "findWindowAction")->isChecked());
    ASSERT_TRUE(app.WaitFor([&] {
        return m.centralWidget()->geometry().bottom() + 1 == m.statusBar()->geometry().top();
    }));
    EXPECT_EQ(Settings.FindDockSide, Bottom); // a hidden window keeps its side and size
    NamedChild<QToolButton>(&m, "searchWindowButton")->click();
    EXPECT_EQ(Settings.FindWindowVisible, 1);
    ASSERT_TRUE(
        app.WaitFor([&] { return find.dock->isVisible() && find.dock->height() == height; }));
    EXPECT_TRUE(DockedAt(m, find, Bottom));

    Drag(m, send.panel, QPoint(m.width() + 150, 200));
    ASSERT_TRUE(app.WaitFor([&] { return Floats(send); }));
    const QPoint floatingAt = send.dock->pos();
    send.caption->floatingCloseButton->click();
    EXPECT_EQ(Settings.SendWindowVisible, 0);
    EXPECT_FALSE(send.dock->isVisible());
    EXPECT_FALSE(Pressed(NamedChild<QToolButton>(&m, "sendWindowButton")));
    EXPECT_FALSE(NamedChild<QAction>(&m, "sendWindowAction")->isChecked());
    NamedChild<QAction>(&m, "sendWindowAction")->trigger();
    EXPECT_EQ(Settings.SendWindowVisible, 1);
    EXPECT_TRUE(send.dock->isVisible());
    EXPECT_TRUE(Floats(send));
    EXPECT_EQ(send.dock->pos(), floatingAt);

    m.close();
    const SettingsRecord stored = ReadRecord(app.home);
    EXPECT_EQ(stored.SendWindowVisible, 1);
    EXPECT_EQ(stored.SendDockSide, Floating);
}

// A view keeps its text, colours, caret and background when its window floats and docks again.
TEST(DockLayout, AViewKeepsItsContentAcrossDockMoves) {
    AppHarness app;
    MainWindow& m = *app.main;
    const Dockable send = SendWindow(m);
    views::RichEdit* editor = m.Windows.sendWindow->sendEditor;
    editor->SetInsertionColor(0x0000FF);
    editor->InsertAtCaret(u"01 02 03\n");
    editor->SetInsertionColor(0x00FF00);
    editor->InsertAtCaret(u"41 42");
    editor->SetCaretPosition(4);
    const testsupport::ColourRuns runs = testsupport::Runs(editor);
    const QColor background = editor->palette().color(QPalette::Base);

    Drag(m, send.panel, QPoint(m.width() + 150, 200));
    ASSERT_TRUE(app.WaitFor([&] { return Floats(send); }));
    Drag(m, send.caption, SitePoint(m, Right));
    ASSERT_TRUE(app.WaitFor([&] { return DockedAt(m, send, Right); }));

    EXPECT_EQ(testsupport::Runs(editor), runs);
    EXPECT_EQ(editor->CaretPosition(), 4);
    EXPECT_EQ(editor->palette().color(QPalette::Base), background);
}

} // namespace

// A window dragged out of a site floats at its own size, not at the site's, and lands wholly on
// the screen where it is let go, its close button included, however near an edge; so does a
// floating window dragged past an edge.
TEST(DockLayout, AFloatedWindowTakesItsOwnSizeAndLandsWhollyOnTheScreen) {
    AppHarness app;
    MainWindow& m = *app.main;
    const QRect screen = m.screen()->availableGeometry();
    // In the top left part of the screen, so the points below and right of it are no sites.
    m.setGeometry(QRect(screen.topLeft(), screen.size() / 2));
    app.Spin(200);
    const auto onScreen = [&](const Dockable& w) {
        const QToolButton* close = w.caption->floatingCloseButton;
        return screen.contains(w.dock->frameGeometry()) &&
               screen.contains(QRect(close->mapToGlobal(QPoint()), close->size()));
    };
    struct Case {
        const char* what;
        bool send;
        bool fromSite; // docked when the drag starts (else it floats already)
        QPoint to;     // where it is let go, on the screen
        QSize size;    // its own size: the form's, with the caption bar
    };
    const int caption = FindWindow(m).caption->sizeHint().height();
    const Case cases[] = {
        {"search output from the bottom site to the right edge",
         false,
         true,
         {screen.right() - 10, screen.center().y()},
         {411, 311 + caption}},
        {"send window from the left site to the bottom right corner",
         true,
         true,
         {screen.right() - 10, screen.bottom() - 10},
         QSize(250, 596 + caption).boundedTo(screen.size())},
        {"the floating search output to the left edge",
         false,
         false,
         {screen.left() + 5, screen.bottom() - 40},
         {411, 311 + caption}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Dockable w = Window(m, c.send);
        ASSERT_EQ(Floats(w), !c.fromSite);
        Drag(m, c.fromSite ? static_cast<QWidget*>(w.panel) : w.caption, m.mapFromGlobal(c.to));
        ASSERT_TRUE(app.WaitFor([&] { return Floats(w); }));
        EXPECT_TRUE(app.WaitFor([&] { return onScreen(w) && w.dock->size() == c.size; }))
            << w.dock->frameGeometry().x() << "," << w.dock->frameGeometry().y() << " "
            << w.dock->width() << "x" << w.dock->height() << " on " << screen.width() << "x"
            << screen.height();
    }
}
