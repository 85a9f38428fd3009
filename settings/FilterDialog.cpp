#include "settings/FilterDialog.h"

#include "base/MessageBox.h"
#include "views/Handlers.h"
#include "record/SettingsRecord.h"
#include "text/TextCodec.h"
#include "settings/Placement.h"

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
    StringGrid1 = new QTableWidget(Rows, 3, this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setAccessibleName("Receiving Filter");
    StringGrid1->setHorizontalHeaderLabels(Headers);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setItemDelegate(new NamedCellDelegate(StringGrid1));
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setStyleSheet("QTableWidget::item:focus { border: 1px solid blue; }");
    const int widths[3] = {64, 79, 74};
    for (int c = 0; c < 3; ++c)
        StringGrid1->setColumnWidth(c, widths[c]);
    StringGrid1->horizontalHeader()->setFixedHeight(24);
    const int heights[Rows] = {22, 23, 24, 24, 24};
    for (int r = 0; r < Rows; ++r) {
        StringGrid1->setRowHeight(r, heights[r]);
        // The fixed first column numbers the rows and takes no input.
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        number->setFlags(Qt::ItemIsEnabled);
        number->setBackground(palette().button());
        StringGrid1->setItem(r, 0, number);
        for (int c = 1; c < 3; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem);
    }
    StringGrid1->setFixedSize(64 + 79 + 74 + 2 * StringGrid1->frameWidth(),
                              24 + 22 + 23 + 24 + 24 + 24 + 2 * StringGrid1->frameWidth());

    CheckBox1 = new QCheckBox("Enable", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setAccessibleName("Enable");
    Button1 = new QPushButton("Ok", this);
    Button1->setObjectName("Button1");
    Button2 = new QPushButton("Cancel", this);
    Button2->setObjectName("Button2");

    auto* row = new QHBoxLayout;
    row->addWidget(CheckBox1);
    row->addStretch(1);
    row->addWidget(Button1);
    row->addWidget(Button2);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(StringGrid1);
    column->addLayout(row);
    column->setSizeConstraint(QLayout::SetFixedSize);

    platform::ConnectHandler(Button1, &QPushButton::clicked, this, &FilterDialog::Button1Click);
    platform::ConnectHandler(Button2, &QPushButton::clicked, this, &FilterDialog::Button2Click);
}

void FilterDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void FilterDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    if (!event->spontaneous())
        platform::RunHandler([this] { FormClose(); }, this);
}

void FilterDialog::FormShow() {
    PlaceAtPointer(this, QCursor::pos());
    StringGrid1->setHorizontalHeaderLabels(Headers);
    ShowRows();
    CheckBox1->setChecked(Settings.FilterEnabled == 1);
}

void FilterDialog::FormClose() {
    if (OnFilterClosed)
        OnFilterClosed();
}

void FilterDialog::ShowRows() {
    for (int r = 0; r < Rows; ++r) {
        const FilterRow& stored = Settings.FilterList[r];
        const bool filled = stored.ByteNumber != 0;
        StringGrid1->item(r, 1)->setText(filled ? QString::number(stored.ByteNumber) : QString());
        StringGrid1->item(r, 2)->setText(filled ? QString::fromStdString(stored.ByteValue.Get())
                                                : QString());
    }
}

void FilterDialog::RejectCell(int row, int column, const char* text) {
    StringGrid1->setCurrentCell(row, column);
    StringGrid1->setFocus();
    platform::ShowMessageBox(
        {"Filter", text, platform::MsgIcon::Warning, platform::MsgButtons::Ok, this});
}

// Row by row; a row that fails stops the rest, and the rows before it keep what they got. The
// byte number is stored as soon as it is read, even when its value then fails.
void FilterDialog::StoreRows() {
    for (int r = 0; r < Rows; ++r) {
        FilterRow& stored = Settings.FilterList[r];
        const std::string number = StringGrid1->item(r, 1)->text().toStdString();
        if (number.empty()) {
            stored.ByteNumber = 0;
            stored.ByteValue.Set("");
            continue;
        }
        try {
            stored.ByteNumber = serial::DecimalToInt32(number);
        } catch (const serial::EConvertError&) {
            RejectCell(r, 1, "The input value must be integer.");
            return;
        }
        const QString value = StringGrid1->item(r, 2)->text();
        if (value.size() != 2 || !serial::IsHexText(value.toStdString())) {
            RejectCell(r, 2, "The input value must be hexadecimal.");
            return;
        }
        stored.ByteValue.Set(value.toUpper().toStdString());
    }
    Settings.FilterEnabled = CheckBox1->isChecked() ? 1 : 0;
    if (OnApplyViewState)
        OnApplyViewState();
    close();
}
