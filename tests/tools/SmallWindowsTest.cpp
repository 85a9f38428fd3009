// The ASCII table, the About window and the Help menu's web pages (opened through a recording
// opener instead of the browser).

#include "mainwindow/MainWindow.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/ConverterWindow.h"
#include "tools/PrintPreviewWindow.h"
#include "tools/ValuePopup.h"
#include "tools/WebLinks.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::AppHarness;
using testsupport::NamedChild;

struct SmallWindows : testing::Test {
    SmallWindows() {
        previous = SetAddressOpener([this](const QString& address) { opened << address; });
    }
    ~SmallWindows() override { SetAddressOpener(std::move(previous)); }

    AppHarness app;
    MainWindow& main = *app.main;
    QStringList opened;
    AddressOpener previous;
};

// The Char cell beside the Dec. Value cell that holds `code`.
QString CharBeside(const QTableWidget* table, int code) {
    // Even columns hold the numbers, hence the step of two. The items are dereferenced without a
    // null check, which works because 256 codes with two cells each fill the 64 by 8 table
    // completely.
    for (int row = 0; row < table->rowCount(); ++row)
        for (int column = 0; column < table->columnCount(); column += 2)
            if (table->item(row, column)->text() == QString::number(code))
                return table->item(row, column + 1)->text();
    // Returned as text so that a missing code fails the comparison with a readable message.
    return "(no cell)";
}

TEST_F(SmallWindows, TheAsciiTableListsEveryCodeBesideItsCharacter) {
    NamedChild<QAction>(&main, "asciiTableAction")->trigger();
    AsciiTableWindow& form = *main.Windows.asciiTable;
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), "ASCII");
    const QTableWidget* table = testsupport::NamedChild<QTableWidget>(&form, "codeGrid");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Dec. Value");
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), "Char");
    const std::pair<int, QString> cells[] = {
        {0, "NUL"},   {23, "ETB"},  {32, "(space)"}, {65, "A"},       {126, "~"},
        {127, "DEL"}, {128, "PAD"}, {160, "NBSP"},   {233, "\u00E9"}, {255, "\u00FF"},
    };
    for (const auto& [code, text] : cells)
        EXPECT_EQ(CharBeside(table, code), text) << code;
    // Codes 0 to 127 in four column pairs of 32 rows, as on the printed table.
    EXPECT_EQ(table->item(0, 2)->text(), "32");
    EXPECT_EQ(table->item(31, 6)->text(), "127");
}

TEST_F(SmallWindows, AboutShowsTheProgramBesideTheMainWindowAndOpensTheWebSite) {
    main.move(120, 80);
    NamedChild<QAction>(&main, "aboutAction")->trigger();
    AboutWindow& about = *main.Windows.aboutWindow;
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About");
    EXPECT_EQ(about.pos(), main.frameGeometry().topLeft() + QPoint(200, 100));
    const auto label = [&](const char* name) {
        return testsupport::NamedChild<QLabel>(&about, name);
    };
    QLabel* address = label("webSiteAddressLabel");
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(label("programTitleLabel")->text(), "Kestrova Ombrixa");
    EXPECT_EQ(label("versionLabel")->text(), "Version:  6.0");
    EXPECT_EQ(label("webSiteLabel")->text(), "Web Site:");
    EXPECT_EQ(address->text(), WebSiteAddress());
    EXPECT_FALSE(label("programIconLabel")->pixmap().isNull());

    QTest::mouseClick(address, Qt::LeftButton);
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList({WebSiteAddress(), WebSiteAddress()}));
}

TEST_F(SmallWindows, HelpCommandsOpenTheirPagesOfTheWebSite) {
    const QString base = WebSiteAddress();
    EXPECT_TRUE(base.startsWith("https://"));
    EXPECT_FALSE(base.endsWith("/"));
    NamedChild<QAction>(&main, "helpOnlineAction")->trigger();
    NamedChild<QAction>(&main, "checkUpdatesAction")->trigger();
    NamedChild<QAction>(&main, "onlineSupportAction")->trigger();
    NamedChild<QAction>(&main, "feedbackAction")->trigger();
    // F1 anywhere in the main window is "Help Online".
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(opened,
              QStringList({base + "/user-guides/ombrixa/", base + "/ombrixa/",
                           base + "/user-guides/ombrixa/", base + "/common/feedback/?App=Ombrixa",
                           base + "/user-guides/ombrixa/"}));
}

TEST_F(SmallWindows, EveryControlOfTheToolWindowsHasAnAccessibleName) {
    const OtherWindows& f = main.Windows;
    for (QWidget* window : std::initializer_list<QWidget*>{
             f.converter, f.valuePopup, f.printPreview, f.asciiTable, f.aboutWindow}) {
        for (QWidget* control : window->findChildren<QWidget*>()) {
            const auto* button = qobject_cast<QAbstractButton*>(control);
            const bool operable = button || qobject_cast<QLineEdit*>(control) ||
                                  qobject_cast<QAbstractScrollArea*>(control) ||
                                  control->focusPolicy() != Qt::NoFocus;
            // The scroll bars and viewports of a view belong to the view's name.
            if (!operable || qobject_cast<QScrollBar*>(control) ||
                qobject_cast<QAbstractScrollArea*>(control->parentWidget()))
                continue;
            const QString name = button ? button->text() : control->accessibleName();
            EXPECT_FALSE(name.isEmpty() && control->accessibleName().isEmpty())
                << window->objectName().toStdString() << " " << control->objectName().toStdString();
        }
    }
}

} // namespace
