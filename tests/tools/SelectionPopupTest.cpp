// The shared edit popup menu of the three views and what its conversion commands show for the
// selection the user dragged over: the Dec/Bin popup, the text popup or the message that says
// why not; and the value popup of a Ctrl + mouse release. Both popups are reached by assistive
// technology from the application's root while they are open, and the value popup tells what
// it shows.

#include "mainwindow/MainWindow.h"
#include "sending/SendWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "tools/SearchOutputWindow.h"
#include "tools/ValuePopup.h"
#include "traffic/TrafficEngine.h"
#include "views/AccessibleEvents.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::AppHarness;
using testsupport::NamedChild;

QPoint PointAt(const views::RichEdit* view, int position) {
    QTextCursor cursor(view->document());
    cursor.setPosition(position);
    return view->cursorRect(cursor).center();
}

QPoint PointAt(const views::TrafficView* view, int position) {
    return view->CaretRect(position).center();
}

// Selects characters from..to with the mouse, as a user drags over them (a press inside a
// selection would start dragging it away: the view's end is clicked first).
template <typename View>
void DragSelect(View* view, int from, int to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, PointAt(view, view->TextLength()));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, PointAt(view, from));
    QTest::mouseMove(view->viewport(), PointAt(view, to));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, PointAt(view, to));
    QApplication::processEvents();
}

void RightClick(QAbstractScrollArea* view) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            view->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(view->viewport(), &event);
}

struct SelectionPopupTest : testing::Test {
    AppHarness app;
    MainWindow& main = *app.main;
    ValuePopup& pop = *main.Windows.valuePopup;
    QFrame* valuePanel = testsupport::NamedChild<QFrame>(&pop, "valuePanel");
    QLineEdit* decEdit = testsupport::NamedChild<QLineEdit>(&pop, "decEdit");
    QLineEdit* binEdit = testsupport::NamedChild<QLineEdit>(&pop, "binEdit");
    QLineEdit* focusTaker = testsupport::NamedChild<QLineEdit>(&pop, "focusTaker");
    QFrame* textPanel = testsupport::NamedChild<QFrame>(&pop, "textPanel");
    QPlainTextEdit* conversionTextEdit =
        testsupport::NamedChild<QPlainTextEdit>(&pop, "conversionTextEdit");
    QMenu* editMenu = NamedChild<QMenu>(&main, "editMenu");
};

// What a reader walking down from the application's root finds for `window`, a child of the
// root that names the root as its parent; null when the root does not list it.
QAccessibleInterface* FromRoot(QWidget* window) {
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(qApp);
    for (int n = 0; n < root->childCount(); ++n) {
        QAccessibleInterface* child = root->child(n);
        if (child && child->object() == window) {
            EXPECT_EQ(child->parent(), root);
            EXPECT_EQ(root->indexOfChild(child), n);
            return child;
        }
    }
    return nullptr;
}

QStringList ChildNames(QAccessibleInterface* accessible) {
    QStringList names;
    for (int n = 0; n < accessible->childCount(); ++n)
        names << accessible->child(n)->text(QAccessible::Name);
    return names;
}

// The alerts the program sends, by the object that sends them (the offscreen platform drops
// every accessibility event, so they are taken where the program hands them to Qt).
std::vector<QObject*> alerts;

struct AlertRecording {
    AlertRecording() {
        alerts.clear();
        views::SetAccessibleEventSink([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Alert)
                alerts.push_back(event->object());
        });
    }
    ~AlertRecording() { views::SetAccessibleEventSink(nullptr); }
};

TEST_F(SelectionPopupTest, TheEditMenuIsReachedFromTheApplicationWhileItIsOpen) {
    for (QAbstractScrollArea* view : std::initializer_list<QAbstractScrollArea*>{
             main.receiveView, main.Windows.sendWindow->sendEditor,
             main.Windows.searchOutput->outputView}) {
        SCOPED_TRACE(view->objectName().toStdString());
        RightClick(view);
        ASSERT_TRUE(editMenu->isVisible());
        QAccessibleInterface* menu = FromRoot(editMenu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
        EXPECT_FALSE(menu->state().invisible);
        const QStringList items = ChildNames(menu);
        for (const char* item : {"Copy    Ctrl+C", "Hex To Dec Bin", "Hex To Char", "Char To Hex"})
            EXPECT_TRUE(items.contains(item)) << item;
        editMenu->hide();
        EXPECT_EQ(FromRoot(editMenu), nullptr);
    }
}

TEST_F(SelectionPopupTest, TheValuePopupIsReachedAndTellsWhatItShows) {
    AlertRecording recording;
    const struct {
        const char* text;
        const char* command;
        QString shown;
    } cases[] = {
        {"7E 01", "hexToDecBinAction", "Dec: 32257\nBin: 0111 1110 0000 0001"},
        {"Hi", "charToHexAction", "48 69 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        alerts.clear();
        pop.hide();
        main.receiveView->setPlainText(c.text);
        DragSelect(main.receiveView, 0, main.receiveView->TextLength());
        RightClick(main.receiveView);
        editMenu->findChild<QAction*>(c.command)->trigger();
        editMenu->hide();
        ASSERT_TRUE(pop.isVisible());
        QAccessibleInterface* popup = FromRoot(&pop);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->text(QAccessible::Name), "Value popup");
        EXPECT_EQ(popup->text(QAccessible::Description), c.shown);
        EXPECT_EQ(alerts, std::vector<QObject*>{&pop});
        if (valuePanel->isVisible()) {
            // The field that takes the focus says it too; the values are named fields.
            EXPECT_EQ(
                QAccessible::queryAccessibleInterface(focusTaker)->text(QAccessible::Description),
                c.shown);
            QAccessibleInterface* dec = QAccessible::queryAccessibleInterface(decEdit);
            EXPECT_EQ(dec->text(QAccessible::Name), "Dec");
            EXPECT_EQ(dec->text(QAccessible::Value), "32257");
        } else {
            QAccessibleTextInterface* conversion =
                QAccessible::queryAccessibleInterface(conversionTextEdit)->textInterface();
            ASSERT_NE(conversion, nullptr);
            EXPECT_EQ(conversion->text(0, conversion->characterCount()), c.shown);
        }
    }
}

TEST_F(SelectionPopupTest, EveryViewShowsTheSharedEditMenu) {
    for (QAbstractScrollArea* view : std::initializer_list<QAbstractScrollArea*>{
             main.receiveView, main.Windows.sendWindow->sendEditor,
             main.Windows.searchOutput->outputView}) {
        SCOPED_TRACE(view->objectName().toStdString());
        RightClick(view);
        EXPECT_EQ(QApplication::activePopupWidget(), editMenu);
        editMenu->hide();
    }
}

struct Conversion {
    const char* text;    // in the receive view, all of it selected
    const char* command; // the popup menu item
    const char* message; // the box instead of the popup, or null
    const char* dec;     // the Dec/Bin panel's values, or null
    const char* bin;
    const char16_t* conversion; // the text panel's text, or null
};

TEST_F(SelectionPopupTest, ConversionCommandsShowTheSelectionsMeaning) {
    const Conversion cases[] = {
        {"7E 01 FF", "hexToDecBinAction", nullptr, "8258047", "0111 1110 0000 0001 1111 1111 ",
         nullptr},
        {"FF FF FF FF", "hexToDecBinAction", nullptr, "-1",
         "1111 1111 1111 1111 1111 1111 1111 1111 ", nullptr},
        {"  12 34 ", "hexToDecBinAction", nullptr, "4660", "0001 0010 0011 0100 ", nullptr},
        {"01 02 03 04 05", "hexToDecBinAction", "Error: More than 4 bytes(32bits).", nullptr,
         nullptr, nullptr},
        {"41 4", "hexToDecBinAction", "Error: Some char is not Hex format.", nullptr, nullptr,
         nullptr},
        {"41 4", "hexToCharAction", "Error: Some char is not Hex format.", nullptr, nullptr,
         nullptr},
        {"48 69 0D 0A", "hexToCharAction", nullptr, nullptr, nullptr, u"Hi\\r\\n"},
        {"41 00 E9", "hexToCharAction", nullptr, nullptr, nullptr, u"A\u2400\u00E9"},
        {"A\\r", "charToHexAction", nullptr, nullptr, nullptr, u"41 0D "},
        {"Hi", "charToHexAction", nullptr, nullptr, nullptr, u"48 69 "},
    };
    auto* view = main.receiveView;
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " on " + c.text);
        app.messages.shown.clear();
        pop.hide();
        view->setPlainText(c.text);
        DragSelect(view, 0, view->TextLength());
        ASSERT_EQ(main.Traffic->Figures().ActiveEdit(), view);
        QCursor::setPos(300, 400);
        RightClick(view);
        ASSERT_EQ(QApplication::activePopupWidget(), editMenu);
        editMenu->findChild<QAction*>(c.command)->trigger();
        editMenu->hide();
        if (c.message) {
            ASSERT_EQ(app.messages.shown.size(), 1u);
            EXPECT_EQ(app.messages.shown[0].text, c.message);
            EXPECT_EQ(app.messages.shown[0].icon, base::MsgIcon::None);
            EXPECT_FALSE(pop.isVisible());
            continue;
        }
        EXPECT_TRUE(app.messages.shown.empty());
        ASSERT_TRUE(pop.isVisible());
        // Above the pointer, its left edge at the pointer.
        EXPECT_EQ(pop.geometry().left(), 300);
        EXPECT_EQ(pop.geometry().bottom() + 1, 400 - 10);
        EXPECT_EQ(valuePanel->isVisible(), c.dec != nullptr);
        EXPECT_EQ(textPanel->isVisible(), c.conversion != nullptr);
        if (c.dec) {
            EXPECT_EQ(decEdit->text(), c.dec);
            EXPECT_EQ(binEdit->text(), c.bin);
            EXPECT_TRUE(focusTaker->hasFocus());
            // 54 px per byte, or what the font needs to show all the bits.
            const int bytes = QString(c.bin).size() / 10;
            EXPECT_GE(binEdit->width(), bytes * 54 + 5);
            EXPECT_LE(binEdit->fontMetrics().horizontalAdvance(c.bin), binEdit->width());
        } else {
            EXPECT_EQ(conversionTextEdit->toPlainText(), QString::fromUtf16(c.conversion));
            EXPECT_EQ(pop.size(), QSize(368, 240));
        }
    }
}

TEST_F(SelectionPopupTest, CharToHexActsOnTheViewLastPressed) {
    views::RichEdit* send = main.Windows.sendWindow->sendEditor;
    main.receiveView->setPlainText("01 02");
    send->setPlainText("AB");
    DragSelect(send, 0, 2);
    RightClick(send);
    editMenu->findChild<QAction*>("charToHexAction")->trigger();
    editMenu->hide();
    ASSERT_TRUE(pop.isVisible());
    EXPECT_EQ(conversionTextEdit->toPlainText(), "41 42 ");
}

TEST_F(SelectionPopupTest, ControlAndMouseReleaseShowTheValueWithoutAMenu) {
    auto* view = main.receiveView;
    view->setPlainText("x 12 34 y");
    DragSelect(view, 2, 7); // "12 34" without Ctrl: nothing
    EXPECT_FALSE(pop.isVisible());
    QCursor::setPos(200, 300);
    DragSelect(view, 2, 7, Qt::ControlModifier);
    ASSERT_TRUE(pop.isVisible());
    EXPECT_EQ(decEdit->text(), "4660");
    EXPECT_EQ(binEdit->text(), "0001 0010 0011 0100 ");
    EXPECT_EQ(pop.accessibleDescription(), "Dec: 4660\nBin: 0001 0010 0011 0100");
    pop.hide();
    DragSelect(view, 0, 7, Qt::ControlModifier); // "x 12 34" is no hex: silently nothing
    EXPECT_FALSE(pop.isVisible());
    EXPECT_TRUE(app.messages.shown.empty());
}

} // namespace
