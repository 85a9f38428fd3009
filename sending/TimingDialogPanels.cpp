// The three panels of the send settings dialog, built in code. Every edit, the grid and every
// check box carries the text of its label (without the colon) as its accessible name.

#include "sending/TimingDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

QFrame* Panel(QWidget* owner, const char* name) {
    return Named(new QFrame(owner), name);
}

// A decimal edit, named for the screen reader by the label text beside it.
QLineEdit* NumberEdit(QWidget* owner, const char* name, const QString& label) {
    auto* edit = Named(new QLineEdit("0", owner), name);
    edit->setAccessibleName(label);
    edit->setMaximumWidth(70);
    return edit;
}

QCheckBox* EnableBox(QWidget* owner, const char* name, const QString& caption) {
    auto* box = Named(new QCheckBox(caption, owner), name);
    box->setAccessibleName("Enable");
    return box;
}

QLabel* Label(QWidget* owner, const QString& text, QWidget* buddy = nullptr,
              const char* name = nullptr) {
    auto* label = new QLabel(text, owner);
    if (name)
        label->setObjectName(name);
    if (buddy)
        label->setBuddy(buddy);
    return label;
}

// One line of the send line choice: the range's edits with "From" and "to" around them.
QHBoxLayout* RangeRow(QWidget* owner, QLineEdit* from, QLineEdit* to, QLabel* fromLabel) {
    auto* row = new QHBoxLayout;
    fromLabel->setBuddy(from);
    row->addWidget(fromLabel);
    row->addWidget(from);
    row->addWidget(Label(owner, "to", to));
    row->addWidget(to);
    row->addStretch();
    return row;
}

QHBoxLayout* ButtonRow(QPushButton* a, QPushButton* b) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(a);
    row->addWidget(b);
    return row;
}

} // namespace

void TimingDialog::buildPanel1() {
    Panel1 = Panel(this, "Panel1");
    RadioButton1 = Named(new QRadioButton("Cursor Line", Panel1), "RadioButton1");
    RadioButton5 = Named(new QRadioButton("Fixed Line:", Panel1), "RadioButton5");
    Edit2 = NumberEdit(Panel1, "Edit2", "Fixed Line");
    RadioButton2 = Named(new QRadioButton("Range: ", Panel1), "RadioButton2");
    Edit3 = NumberEdit(Panel1, "Edit3", "From");
    Edit4 = NumberEdit(Panel1, "Edit4", "to");
    Edit10 = NumberEdit(Panel1, "Edit10", "Send Interval");
    Label10 = Label(Panel1, "Send Interval:", Edit10, "Label10");
    CheckBox1 = EnableBox(Panel1, "CheckBox1", " Enable");
    Button3 = Named(new QPushButton("Ok", Panel1), "Button3");
    Button4 = Named(new QPushButton("Cancel", Panel1), "Button4");
    periodicModes_ = new QButtonGroup(Panel1);
    for (QRadioButton* mode : {RadioButton1, RadioButton5, RadioButton2})
        periodicModes_->addButton(mode);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(RadioButton1, 0, 0);
    grid->addWidget(RadioButton5, 1, 0);
    grid->addWidget(Edit2, 1, 1, Qt::AlignLeft);
    grid->addWidget(RadioButton2, 2, 0);
    grid->addLayout(RangeRow(Panel1, Edit3, Edit4, Label(Panel1, "From")), 2, 1);
    grid->addWidget(Label10, 3, 0);
    auto* interval = new QHBoxLayout;
    interval->addWidget(Edit10);
    interval->addWidget(Label(Panel1, "ms  (>19)"));
    interval->addStretch();
    grid->addLayout(interval, 3, 1);
    grid->addWidget(CheckBox1, 4, 0);
    grid->addLayout(ButtonRow(Button3, Button4), 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void TimingDialog::buildPanel3() {
    Panel3 = Panel(this, "Panel3");

    GroupBox4 = Named(new QGroupBox("Timing Trigger", Panel3), "GroupBox4");
    DateTimePicker1 = Named(new QTimeEdit(GroupBox4), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat("HH:mm:ss");
    DateTimePicker1->setAccessibleName("Trigger Time");
    Label2 = Label(GroupBox4, "Trigger Time:", DateTimePicker1, "Label2");
    RadioButton3 = Named(new QRadioButton("Cursor Line", GroupBox4), "RadioButton3");
    RadioButton7 = Named(new QRadioButton("Fixed Line:", GroupBox4), "RadioButton7");
    Edit6 = NumberEdit(GroupBox4, "Edit6", "Fixed Line");
    RadioButton8 = Named(new QRadioButton("Range:", GroupBox4), "RadioButton8");
    Edit7 = NumberEdit(GroupBox4, "Edit7", "From");
    Edit8 = NumberEdit(GroupBox4, "Edit8", "to");
    Label7 = Label(GroupBox4, "From", nullptr, "Label7");
    Edit9 = NumberEdit(GroupBox4, "Edit9", "Send Interval");
    Label8 = Label(GroupBox4, "Send Interval:", Edit9, "Label8");
    CheckBox2 = EnableBox(GroupBox4, "CheckBox2", "Enable");
    timingModes_ = new QButtonGroup(GroupBox4);
    for (QRadioButton* mode : {RadioButton3, RadioButton7, RadioButton8})
        timingModes_->addButton(mode);

    auto* timing = new QGridLayout(GroupBox4);
    timing->addWidget(Label2, 0, 0);
    timing->addWidget(DateTimePicker1, 0, 1, Qt::AlignLeft);
    timing->addWidget(RadioButton3, 1, 0);
    timing->addWidget(RadioButton7, 2, 0);
    timing->addWidget(Edit6, 2, 1, Qt::AlignLeft);
    timing->addWidget(RadioButton8, 3, 0);
    timing->addLayout(RangeRow(GroupBox4, Edit7, Edit8, Label7), 4, 0, 1, 2);
    timing->addWidget(Label8, 5, 0);
    auto* interval = new QHBoxLayout;
    interval->addWidget(Edit9);
    interval->addWidget(Label(GroupBox4, "ms(>19)"));
    interval->addStretch();
    timing->addLayout(interval, 5, 1);
    timing->addWidget(CheckBox2, 6, 0);
    timing->setRowStretch(7, 1);

    GroupBox3 = Named(new QGroupBox("Receive Trigger", Panel3), "GroupBox3");
    StringGrid2 = Named(new QTableWidget(11, 3, GroupBox3), "StringGrid2");
    StringGrid2->setAccessibleName("Trigger List");
    StringGrid2->horizontalHeader()->hide();
    StringGrid2->verticalHeader()->hide();
    StringGrid2->verticalHeader()->setMinimumSectionSize(1);
    StringGrid2->horizontalHeader()->setMinimumSectionSize(1);
    // The designed 38, 52 and 49 px wide columns and 18 px high rows, wider or higher where the
    // desktop's font needs more for the header texts ("Rec.Line" cut to "Rec.L..." helps nobody).
    const QFontMetrics metrics = StringGrid2->fontMetrics();
    const int rowHeight = std::max(18, metrics.height() + 4);
    for (int row = 0; row < 11; ++row)
        StringGrid2->setRowHeight(row, rowHeight);
    const int designed[3] = {38, 52, 49};
    int gridWidth = 0;
    for (int column = 0; column < 3; ++column) {
        const int width =
            std::max(designed[column], metrics.horizontalAdvance(GridHeaders[column]) + 10);
        StringGrid2->setColumnWidth(column, width);
        gridWidth += width;
    }
    StringGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid2->setEditTriggers(QAbstractItemView::AllEditTriggers);
    StringGrid2->setStyleSheet("QTableWidget::item:focus { border: 1px solid blue; }");
    const int frame = 2 * StringGrid2->frameWidth();
    StringGrid2->setFixedSize(gridWidth + frame, 11 * rowHeight + frame);
    Label4 = Label(GroupBox3, "Trigger List", StringGrid2, "Label4");
    Edit1 = NumberEdit(GroupBox3, "Edit1", "Trigger Delay");
    Label1 = Label(GroupBox3, "Trigger Delay:", Edit1, "Label1");
    CheckBox3 = EnableBox(GroupBox3, "CheckBox3", "Enable");

    auto* receive = new QVBoxLayout(GroupBox3);
    receive->addWidget(Label4);
    receive->addWidget(StringGrid2);
    auto* delay = new QHBoxLayout;
    delay->addWidget(Label1);
    delay->addWidget(Edit1);
    delay->addWidget(Label(GroupBox3, "ms"));
    delay->addStretch();
    receive->addLayout(delay);
    receive->addWidget(CheckBox3);
    receive->addStretch();

    Button1 = Named(new QPushButton("Ok", Panel3), "Button1");
    Button2 = Named(new QPushButton("Cancel", Panel3), "Button2");
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox4, 1);
    groups->addWidget(GroupBox3);
    auto* column = new QVBoxLayout(Panel3);
    column->addLayout(groups, 1);
    column->addLayout(ButtonRow(Button1, Button2));
}

void TimingDialog::buildPanel2() {
    Panel2 = Panel(this, "Panel2");
    auto* grid = new QGridLayout(Panel2);
    struct Row {
        QLabel*& label;
        const char* labelName;
        QLineEdit*& edit;
        const char* editName;
        const char* text;
    };
    const Row rows[] = {
        {Label6, "Label6", Edit5, "Edit5", "ReadInterval"},
        {Label9, "Label9", Edit11, "Edit11", "ReadTotalMultiplier"},
        {Label11, "Label11", Edit12, "Edit12", "ReadTotalConstant"},
        {Label12, "Label12", Edit13, "Edit13", "WriteTotalMultiplier"},
        {Label13, "Label13", Edit14, "Edit14", "WriteTotalConstant"},
    };
    int line = 0;
    for (const Row& row : rows) {
        row.edit = NumberEdit(Panel2, row.editName, row.text);
        row.edit->setMaximumWidth(90);
        row.label = Label(Panel2, row.text, row.edit, row.labelName);
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.edit, line, 1);
        ++line;
    }
    Button5 = Named(new QPushButton("Default", Panel2), "Button5");
    Button6 = Named(new QPushButton("Save", Panel2), "Button6");
    grid->addLayout(ButtonRow(Button5, Button6), line, 0, 1, 2);
    grid->setRowStretch(line + 1, 1);
}
