// Every edit, grid, swatch, list and check box of the settings dialogs is named, for screen
// readers, by the label text beside it, without a colon or surrounding blanks.

#include "settings/AutoSaveDialog.h"
#include "settings/ColorSwatch.h"
#include "settings/DirectoryEdit.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "support/AppHarness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(SettingsDialogs, ControlsAreNamedByTheirLabels) {
    testsupport::AppHarness app;
    const OtherWindows& f = app.main->Windows;
    const PortAndColourDialog* c = f.portAndColourDialog;
    const FilterDialog* filter = f.filterDialog;
    const AutoSaveDialog* t = f.autoSaveDialog;
    const std::vector<std::pair<const QWidget*, QString>> named = {
        {c->Panel1, "Receive Window"},
        {c->Panel2, "Send Window"},
        {c->Panel3, "Search Window"},
        {c->Panel4, "Receive Message Font"},
        {c->Panel5, "Send Message Font"},
        {c->Edit1, "CustomBaudRate"},
        {c->ComComboBox1, "FlowControl Mode"},
        {c->CheckBox1, "DSRSensitivity"},
        {c->CheckBox2, "OutDSRFlow"},
        {c->CheckBox3, "OutCTSFlow"},
        {c->CheckBox4, "XonXoffIn"},
        {c->CheckBox5, "XonXoffOut"},
        {c->CheckBox6, "TxContinueOnXoff"},
        {c->ComboBox1, "ControlDTR"},
        {c->ComboBox2, "ControlRTS"},
        {c->LabeledEdit1, "XonChar"},
        {c->LabeledEdit2, "XoffChar"},
        {filter->StringGrid1, "Receiving Filter"},
        {filter->CheckBox1, "Enable"},
        {t->saveLinesEdit, "Receiving Lines"},
        {t->autoSaveCheck, "Auto To Save"},
        {t->saveFolderEdit->Edit, "Set save folder"},
        {t->saveFolderEdit->BrowseButton, "Browse for the folder"},
        {t->autoClearCheck, "Auto To Clear"},
        {t->clearLinesEdit, "Receiving Lines"},
        {t->keepLinesEdit, "Remaining lines"},
    };
    for (const auto& [widget, name] : named)
        EXPECT_EQ(widget->accessibleName(), name) << widget->objectName().toStdString();

    // The editor of a grid cell is named after its column.
    QTableWidget* grid = f.filterDialog->StringGrid1;
    f.filterDialog->show();
    for (int column : {1, 2}) {
        grid->setCurrentCell(0, column);
        grid->editItem(grid->item(0, column));
        auto* editor = grid->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->accessibleName(), column == 1 ? "Byte N" : "Value(Hex)");
        grid->setCurrentCell(1, 0); // ends the edit; the editor goes
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    }
}
