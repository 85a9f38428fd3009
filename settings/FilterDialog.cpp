/*
 * Shows the stored filter rows in a fixed-size grid and writes them back. Each showing refills the
 * grid and the Enable box from the settings record, so edits dropped by Cancel do not come back.
 * Ok checks and stores the rows from top to bottom, then the switch, then calls OnApplyViewState
 * and closes. Closing by either button hides the dialog, and hideEvent reports that through
 * OnFilterClosed, in the Ok case after OnApplyViewState.
 */
#include "settings/FilterDialog.h"

#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "settings/Placement.h"
#include "text/TextCodec.h"
#include "views/Handlers.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Also the range of indexes used on Settings.FilterList and the length of the row heights below,
// and the fixed grid height adds up five rows by hand; a change has to fit them all.
constexpr int Rows = 5;
const QStringList Headers = {"Items", "Byte N", "Value(Hex)"};

// The editor of a cell is named after its column, so a screen reader says what is typed there.
class NamedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->setAccessibleName(Headers.value(index.column()));
        return editor;
    }
};

} // namespace

FilterDialog::FilterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("filterDialog");
    setWindowTitle("Receiving Filter");
    buildUi();
}

void FilterDialog::buildUi() {
    filterGrid = new QTableWidget(Rows, 3, this);
    filterGrid->setObjectName("filterGrid");
    filterGrid->setAccessibleName("Receiving Filter");
    filterGrid->setHorizontalHeaderLabels(Headers);
    filterGrid->verticalHeader()->hide();
    filterGrid->setItemDelegate(new NamedCellDelegate(filterGrid));
    filterGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With all triggers on, a cell opens for typing as soon as it becomes current. The first
    // column is kept out by its item flags, not by this setting.
    filterGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    filterGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterGrid->setStyleSheet("QTableWidget::item:focus { border: 1px solid blue; }");
    const int widths[3] = {64, 79, 74};
    for (int c = 0; c < 3; ++c)
        filterGrid->setColumnWidth(c, widths[c]);
    filterGrid->horizontalHeader()->setFixedHeight(24);
    const int heights[Rows] = {22, 23, 24, 24, 24};
    for (int r = 0; r < Rows; ++r) {
        filterGrid->setRowHeight(r, heights[r]);
        // The fixed first column numbers the rows and takes no input.
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // Enabled is the only flag set, which leaves out selectable and editable.
        number->setFlags(Qt::ItemIsEnabled);
        number->setBackground(palette().button());
        filterGrid->setItem(r, 0, number);
        // A table cell has no item until one is set, and item() would return null. ShowRows and
        // StoreRows use these cells without a null test, so both input columns are filled here.
        for (int c = 1; c < 3; ++c)
            filterGrid->setItem(r, c, new QTableWidgetItem);
    }
    // The columns add up to 217 pixels, and the header and rows to 24 + 117 = 141, plus the frame
    // on both sides. The scroll bars are off, so a changed width or height must be changed here
    // too or cells get cut off.
    filterGrid->setFixedSize(64 + 79 + 74 + 2 * filterGrid->frameWidth(),
                             24 + 22 + 23 + 24 + 24 + 24 + 2 * filterGrid->frameWidth());

    filterEnableCheck = new QCheckBox("Enable", this);
    filterEnableCheck->setObjectName("filterEnableCheck");
    filterEnableCheck->setAccessibleName("Enable");
    filterOkButton = new QPushButton("Ok", this);
    filterOkButton->setObjectName("filterOkButton");
    filterCancelButton = new QPushButton("Cancel", this);
    filterCancelButton->setObjectName("filterCancelButton");

    auto* row = new QHBoxLayout;
    row->addWidget(filterEnableCheck);
    row->addStretch(1);
    row->addWidget(filterOkButton);
    row->addWidget(filterCancelButton);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(filterGrid);
    column->addLayout(row);
    column->setSizeConstraint(QLayout::SetFixedSize);

    views::ConnectHandler(filterOkButton, &QPushButton::clicked, this, &FilterDialog::StoreRows);
    views::ConnectHandler(filterCancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void FilterDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { PlaceAndFill(); }, this);
}

void FilterDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized, and does
    // not count as closing; only a hide made by the program is reported.
    if (!event->spontaneous() && OnFilterClosed)
        base::RunHandler([this] { OnFilterClosed(); }, this);
}

void FilterDialog::PlaceAndFill() {
    PlaceAtPointer(this, QCursor::pos());
    filterGrid->setHorizontalHeaderLabels(Headers);
    ShowRows();
    filterEnableCheck->setChecked(Settings.FilterEnabled == 1);
}

void FilterDialog::ShowRows() {
    for (int r = 0; r < Rows; ++r) {
        const FilterRow& stored = Settings.FilterList[r];
        // Byte number 0 marks an unused row, shown with both cells blank whatever value is stored
        // beside it.
        const bool filled = stored.ByteNumber != 0;
        filterGrid->item(r, 1)->setText(filled ? QString::number(stored.ByteNumber) : QString());
        filterGrid->item(r, 2)->setText(filled ? QString::fromStdString(stored.ByteValue.Get())
                                               : QString());
    }
}

void FilterDialog::RejectCell(int row, int column, const char* text) {
    filterGrid->setCurrentCell(row, column);
    filterGrid->setFocus();
    base::ShowMessageBox({"Filter", text, base::MsgIcon::Warning, base::MsgButtons::Ok, this});
}

// Row by row; a row that fails stops the rest, and the rows before it keep what they got. The
// byte number is stored as soon as it is read, even when its value then fails.
void FilterDialog::StoreRows() {
    for (int r = 0; r < Rows; ++r) {
        FilterRow& stored = Settings.FilterList[r];
        const std::string number = filterGrid->item(r, 1)->text().toStdString();
        // An empty byte number frees the row: its value cell is not checked, and any text in it is
        // not stored.
        if (number.empty()) {
            stored.ByteNumber = 0;
            stored.ByteValue.Set("");
            continue;
        }
        try {
            stored.ByteNumber = text::DecimalToInt32(number);
        } catch (const text::EConvertError&) {
            RejectCell(r, 1, "The input value must be integer.");
            return;
        }
        const QString value = filterGrid->item(r, 2)->text();
        // The value must be exactly two characters as well as hex text, so "A" and "0A1" are both
        // rejected. An accepted "0a" is stored as "0A".
        if (value.size() != 2 || !text::IsHexText(value.toStdString())) {
            RejectCell(r, 2, "The input value must be hexadecimal.");
            return;
        }
        stored.ByteValue.Set(value.toUpper().toStdString());
    }
    // Reached only when no row was rejected. After a rejection the stored switch keeps its old
    // state, the view callback is not called and the dialog stays open on the cell at fault.
    Settings.FilterEnabled = filterEnableCheck->isChecked() ? 1 : 0;
    if (OnApplyViewState)
        OnApplyViewState();
    close();
}
