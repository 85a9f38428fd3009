// Every edit, grid, swatch, list and check box of the settings dialogs is named, for screen
// readers, by the label text beside it, without a colon or surrounding blanks.

#include "settings/AutoSaveDialog.h"
#include "settings/ColorSwatch.h"
#include "settings/DirectoryEdit.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "support/AppHarness.h"
#include "support/NamedChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

// Checks names in two passes: first the widgets found by object name in the three dialogs, against
// a table of expected names, then the grid's cell editors, which exist only while a cell is being
// edited and so can't be in that table.
TEST(SettingsDialogs, ControlsAreNamedByTheirLabels) {
    testsupport::AppHarness app;
    const OtherWindows& f = app.main->Windows;
    const QWidget* c = f.portAndColourDialog;
    const QWidget* filter = f.filterDialog;
    const QWidget* t = f.autoSaveDialog;
    // Each row holds the dialog to search, the widget's object name and the expected accessible
    // name. Names may repeat: "Receiving Lines" belongs to both saveLinesEdit and clearLinesEdit,
    // so only the object name tells such rows apart.
    const std::vector<std::tuple<const QWidget*, const char*, QString>> named = {
        {c, "receiveWindowSwatch", "Receive Window"},
        {c, "sendWindowSwatch", "Send Window"},
        {c, "searchWindowSwatch", "Search Window"},
        {c, "receiveFontSwatch", "Receive Message Font"},
        {c, "sendFontSwatch", "Send Message Font"},
        {c, "customBaudRateEdit", "CustomBaudRate"},
        {c, "flowControlKindList", "FlowControl Mode"},
        {c, "dsrSensitivityCheck", "DSRSensitivity"},
        {c, "outDsrFlowCheck", "OutDSRFlow"},
        {c, "outCtsFlowCheck", "OutCTSFlow"},
        {c, "xonXoffInCheck", "XonXoffIn"},
        {c, "xonXoffOutCheck", "XonXoffOut"},
        {c, "txContinueOnXoffCheck", "TxContinueOnXoff"},
        {c, "dtrControlList", "ControlDTR"},
        {c, "rtsControlList", "ControlRTS"},
        {c, "xonCharEdit", "XonChar"},
        {c, "xoffCharEdit", "XoffChar"},
        {filter, "filterGrid", "Receiving Filter"},
        {filter, "filterEnableCheck", "Enable"},
        {t, "saveLinesEdit", "Receiving Lines"},
        {t, "autoSaveCheck", "Auto To Save"},
        {t, "folderPathEdit", "Set save folder"},
        {t, "browseFolderButton", "Browse for the folder"},
        {t, "autoClearCheck", "Auto To Clear"},
        {t, "clearLinesEdit", "Receiving Lines"},
        {t, "keepLinesEdit", "Remaining lines"},
    };
    for (const auto& [window, objectName, name] : named) {
        const QWidget* widget = testsupport::NamedChild<QWidget>(window, objectName);
        // A missing widget ends the test before the dereference below, while a wrong name is only
        // recorded, so one run reports all the mismatches.
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->accessibleName(), name) << objectName;
    }

    // The editor of a grid cell is named after its column.
    QTableWidget* grid = testsupport::NamedChild<QTableWidget>(f.filterDialog, "filterGrid");
    f.filterDialog->show();
    for (int column : {1, 2}) {
        grid->setCurrentCell(0, column);
        grid->editItem(grid->item(0, column));
        // The search gives no object name, so it takes whichever line edit is under the grid; it
        // is the right one only if the previous pass left none behind.
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->accessibleName(), column == 1 ? "Byte N" : "Value(Hex)");
        grid->setCurrentCell(1, 0); // ends the edit; the editor goes
        // Qt deletes a closed editor through a deferred delete, which waits for event processing.
        // Delivering it here keeps column 1's editor, named "Byte N", from being found when column
        // 2 expects "Value(Hex)".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    }
}
