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

// Hands the widget back with its own type, so one expression can create it, name it and store it
// in a member. The object name is the key for findChild, so a renamed widget is no longer found
// under its old name.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// The owner becomes the frame's Qt parent and deletes it. The three builders add their frame to no
// layout of the dialog, so its position and size have to be set elsewhere.
QFrame* Panel(QWidget* owner, const char* name) {
    return Named(new QFrame(owner), name);
}

// A decimal edit, named for the screen reader by the label text beside it.
QLineEdit* NumberEdit(QWidget* owner, const char* name, const QString& label) {
    // Starts at "0" and has no validator or input mask, so letters, a minus sign or an empty text
    // can be typed; whoever reads the edit has to handle them.
    auto* edit = Named(new QLineEdit("0", owner), name);
    edit->setAccessibleName(label);
    edit->setMaximumWidth(70);
    return edit;
}

QCheckBox* EnableBox(QWidget* owner, const char* name, const QString& caption) {
    auto* box = Named(new QCheckBox(caption, owner), name);
    // The accessible name is fixed rather than taken from the caption, because the periodic panel
    // passes " Enable" with a leading space.
    box->setAccessibleName("Enable");
    return box;
}

// The buddy ties the label to its control for accessibility, so the control must exist first; that
// is why the builders create each edit before its label. Labels no member points to are made
// without an object name.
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
    // The row has no parent yet: it belongs to the caller until addLayout puts it into the panel's
    // grid.
    auto* row = new QHBoxLayout;
    // The "From" label comes from the caller, since the trigger panel keeps its own in a member
    // while the periodic panel needs no pointer to it. Its buddy is set here for both, so neither
    // caller passes one.
    fromLabel->setBuddy(from);
    row->addWidget(fromLabel);
    row->addWidget(from);
    row->addWidget(Label(owner, "to", to));
    row->addWidget(to);
    // The stretch takes the spare width, which keeps labels and edits together at the left.
    // ButtonRow puts its stretch first and so pushes the buttons to the right.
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

// Creates the widgets first and lays them out afterwards. By default Qt's tab order follows
// creation order, not grid position, so moving a creation line can change how the Tab key walks
// through the panel.
void TimingDialog::buildPeriodicPanel() {
    periodicPanel = Panel(this, "periodicPanel");
    periodicCursorLineRadio =
        Named(new QRadioButton("Cursor Line", periodicPanel), "periodicCursorLineRadio");
    periodicFixedLineRadio =
        Named(new QRadioButton("Fixed Line:", periodicPanel), "periodicFixedLineRadio");
    periodicFixedLineEdit = NumberEdit(periodicPanel, "periodicFixedLineEdit", "Fixed Line");
    periodicRangeRadio = Named(new QRadioButton("Range: ", periodicPanel), "periodicRangeRadio");
    periodicRangeFromEdit = NumberEdit(periodicPanel, "periodicRangeFromEdit", "From");
    periodicRangeToEdit = NumberEdit(periodicPanel, "periodicRangeToEdit", "to");
    periodicIntervalEdit = NumberEdit(periodicPanel, "periodicIntervalEdit", "Send Interval");
    periodicIntervalLabel =
        Label(periodicPanel, "Send Interval:", periodicIntervalEdit, "periodicIntervalLabel");
    periodicEnableCheck = EnableBox(periodicPanel, "periodicEnableCheck", " Enable");
    periodicOkButton = Named(new QPushButton("Ok", periodicPanel), "periodicOkButton");
    periodicCancelButton = Named(new QPushButton("Cancel", periodicPanel), "periodicCancelButton");
    periodicModes_ = new QButtonGroup(periodicPanel);
    for (QRadioButton* mode : {periodicCursorLineRadio, periodicFixedLineRadio, periodicRangeRadio})
        periodicModes_->addButton(mode);

    // Given the panel as parent, the grid becomes its layout at once. Column 0 holds the choices
    // and captions, column 1 their values.
    auto* grid = new QGridLayout(periodicPanel);
    grid->addWidget(periodicCursorLineRadio, 0, 0);
    grid->addWidget(periodicFixedLineRadio, 1, 0);
    grid->addWidget(periodicFixedLineEdit, 1, 1, Qt::AlignLeft);
    grid->addWidget(periodicRangeRadio, 2, 0);
    grid->addLayout(RangeRow(periodicPanel, periodicRangeFromEdit, periodicRangeToEdit,
                             Label(periodicPanel, "From")),
                    2, 1);
    grid->addWidget(periodicIntervalLabel, 3, 0);
    auto* interval = new QHBoxLayout;
    interval->addWidget(periodicIntervalEdit);
    // The limit is only shown as text here; nothing in this builder stops a smaller interval from
    // being typed.
    interval->addWidget(Label(periodicPanel, "ms  (>19)"));
    interval->addStretch();
    grid->addLayout(interval, 3, 1);
    grid->addWidget(periodicEnableCheck, 4, 0);
    // Row 5 spans both columns, so the buttons line up with the panel's right edge rather than
    // with the edits.
    grid->addLayout(ButtonRow(periodicOkButton, periodicCancelButton), 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

// Builds two group boxes side by side, each with its own layout and the parent of its own
// controls, and a button row below them that serves both.
void TimingDialog::buildTriggerPanel() {
    triggerPanel = Panel(this, "triggerPanel");

    timingTriggerGroup = Named(new QGroupBox("Timing Trigger", triggerPanel), "timingTriggerGroup");
    triggerTimeEdit = Named(new QTimeEdit(timingTriggerGroup), "triggerTimeEdit");
    // A fixed 24-hour format with seconds; without it the edit would follow the locale, which may
    // hide the seconds.
    triggerTimeEdit->setDisplayFormat("HH:mm:ss");
    triggerTimeEdit->setAccessibleName("Trigger Time");
    triggerTimeLabel =
        Label(timingTriggerGroup, "Trigger Time:", triggerTimeEdit, "triggerTimeLabel");
    timingCursorLineRadio =
        Named(new QRadioButton("Cursor Line", timingTriggerGroup), "timingCursorLineRadio");
    timingFixedLineRadio =
        Named(new QRadioButton("Fixed Line:", timingTriggerGroup), "timingFixedLineRadio");
    timingFixedLineEdit = NumberEdit(timingTriggerGroup, "timingFixedLineEdit", "Fixed Line");
    timingRangeRadio = Named(new QRadioButton("Range:", timingTriggerGroup), "timingRangeRadio");
    timingRangeFromEdit = NumberEdit(timingTriggerGroup, "timingRangeFromEdit", "From");
    timingRangeToEdit = NumberEdit(timingTriggerGroup, "timingRangeToEdit", "to");
    timingRangeFromLabel = Label(timingTriggerGroup, "From", nullptr, "timingRangeFromLabel");
    timingIntervalEdit = NumberEdit(timingTriggerGroup, "timingIntervalEdit", "Send Interval");
    timingIntervalLabel =
        Label(timingTriggerGroup, "Send Interval:", timingIntervalEdit, "timingIntervalLabel");
    timingTriggerEnableCheck = EnableBox(timingTriggerGroup, "timingTriggerEnableCheck", "Enable");
    timingModes_ = new QButtonGroup(timingTriggerGroup);
    for (QRadioButton* mode : {timingCursorLineRadio, timingFixedLineRadio, timingRangeRadio})
        timingModes_->addButton(mode);

    auto* timing = new QGridLayout(timingTriggerGroup);
    timing->addWidget(triggerTimeLabel, 0, 0);
    timing->addWidget(triggerTimeEdit, 0, 1, Qt::AlignLeft);
    timing->addWidget(timingCursorLineRadio, 1, 0);
    timing->addWidget(timingFixedLineRadio, 2, 0);
    timing->addWidget(timingFixedLineEdit, 2, 1, Qt::AlignLeft);
    timing->addWidget(timingRangeRadio, 3, 0);
    // The range edits get a row of their own below the radio button, across both columns, because
    // this group has only part of the panel's width. The periodic panel fits them beside the
    // button.
    timing->addLayout(
        RangeRow(timingTriggerGroup, timingRangeFromEdit, timingRangeToEdit, timingRangeFromLabel),
        4, 0, 1, 2);
    timing->addWidget(timingIntervalLabel, 5, 0);
    auto* interval = new QHBoxLayout;
    interval->addWidget(timingIntervalEdit);
    interval->addWidget(Label(timingTriggerGroup, "ms(>19)"));
    interval->addStretch();
    timing->addLayout(interval, 5, 1);
    timing->addWidget(timingTriggerEnableCheck, 6, 0);
    // Rows 0 to 6 are in use; the empty row 7 takes the spare height, so the controls stay
    // together at the top when the group is stretched to the height of its neighbour.
    timing->setRowStretch(7, 1);

    receiveTriggerGroup =
        Named(new QGroupBox("Receive Trigger", triggerPanel), "receiveTriggerGroup");
    // Row 0 and column 0 are ordinary cells that serve as headers, so Qt's own header views are
    // hidden. The number 11 stands again in the height loop and in the fixed size below; all three
    // must change together.
    triggerGrid = Named(new QTableWidget(11, 3, receiveTriggerGroup), "triggerGrid");
    triggerGrid->setAccessibleName("Trigger List");
    triggerGrid->horizontalHeader()->hide();
    triggerGrid->verticalHeader()->hide();
    // A header view raises sections to its minimum size, which depends on the style and can exceed
    // 18 or 38 pixels. Lowering it must come before the sizes are set, or they could be enlarged
    // and the fixed size below would no longer fit.
    triggerGrid->verticalHeader()->setMinimumSectionSize(1);
    triggerGrid->horizontalHeader()->setMinimumSectionSize(1);
    // The designed 38, 52 and 49 px wide columns and 18 px high rows, wider or higher where the
    // desktop's font needs more for the header texts ("Rec.Line" cut to "Rec.L..." helps nobody).
    const QFontMetrics metrics = triggerGrid->fontMetrics();
    // A font 14 pixels high gives max(18, 18) = 18; one 16 pixels high gives 20, and all rows grow
    // alike.
    const int rowHeight = std::max(18, metrics.height() + 4);
    for (int row = 0; row < 11; ++row)
        triggerGrid->setRowHeight(row, rowHeight);
    const int designed[3] = {38, 52, 49};
    int gridWidth = 0;
    for (int column = 0; column < 3; ++column) {
        // The 10 extra pixels leave room around the text. If "Trig.Line" measures 45 pixels, its
        // column becomes 55 instead of 49.
        const int width =
            std::max(designed[column], metrics.horizontalAdvance(GridHeaders[column]) + 10);
        triggerGrid->setColumnWidth(column, width);
        gridWidth += width;
    }
    // The fixed size below shows every cell, so scroll bars are not needed, and one that appeared
    // would cover part of the cells.
    triggerGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    triggerGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    triggerGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Includes the trigger for a change of the current cell, so moving to an editable cell with
    // the keyboard opens its editor at once. Which cells are editable depends on their item flags,
    // which are not set here.
    triggerGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    triggerGrid->setStyleSheet("QTableWidget::item:focus { border: 1px solid blue; }");
    // The frame is drawn on both sides and lies inside the widget's size, hence twice its width.
    // With columns of 38, 52 and 55, rows of 20 and a frame of 1, the grid becomes 147 by 222
    // pixels.
    const int frame = 2 * triggerGrid->frameWidth();
    triggerGrid->setFixedSize(gridWidth + frame, 11 * rowHeight + frame);
    triggerListLabel = Label(receiveTriggerGroup, "Trigger List", triggerGrid, "triggerListLabel");
    triggerDelayEdit = NumberEdit(receiveTriggerGroup, "triggerDelayEdit", "Trigger Delay");
    triggerDelayLabel =
        Label(receiveTriggerGroup, "Trigger Delay:", triggerDelayEdit, "triggerDelayLabel");
    receiveTriggerEnableCheck =
        EnableBox(receiveTriggerGroup, "receiveTriggerEnableCheck", "Enable");

    auto* receive = new QVBoxLayout(receiveTriggerGroup);
    receive->addWidget(triggerListLabel);
    receive->addWidget(triggerGrid);
    auto* delay = new QHBoxLayout;
    delay->addWidget(triggerDelayLabel);
    delay->addWidget(triggerDelayEdit);
    delay->addWidget(Label(receiveTriggerGroup, "ms"));
    delay->addStretch();
    receive->addLayout(delay);
    receive->addWidget(receiveTriggerEnableCheck);
    receive->addStretch();

    triggerOkButton = Named(new QPushButton("Ok", triggerPanel), "triggerOkButton");
    triggerCancelButton = Named(new QPushButton("Cancel", triggerPanel), "triggerCancelButton");
    auto* groups = new QHBoxLayout;
    // Only the timing group stretches sideways; the receive group holds the grid of fixed size and
    // would gain nothing from more width.
    groups->addWidget(timingTriggerGroup, 1);
    groups->addWidget(receiveTriggerGroup);
    auto* column = new QVBoxLayout(triggerPanel);
    // The groups take the spare height, which keeps the buttons at the bottom edge.
    column->addLayout(groups, 1);
    column->addLayout(ButtonRow(triggerOkButton, triggerCancelButton));
}

void TimingDialog::buildTimeoutsPanel() {
    timeoutsPanel = Panel(this, "timeoutsPanel");
    auto* grid = new QGridLayout(timeoutsPanel);
    // The references bind to the dialog's member pointers, so assigning to row.edit or row.label
    // below fills the member itself. This works through a const Row too, as const does not reach
    // what a reference refers to.
    struct Row {
        QLabel*& label;
        const char* labelName;
        QLineEdit*& edit;
        const char* editName;
        const char* text;
    };
    const Row rows[] = {
        {readIntervalLabel, "readIntervalLabel", readIntervalEdit, "readIntervalEdit",
         "ReadInterval"},
        {readTotalMultiplierLabel, "readTotalMultiplierLabel", readTotalMultiplierEdit,
         "readTotalMultiplierEdit", "ReadTotalMultiplier"},
        {readTotalConstantLabel, "readTotalConstantLabel", readTotalConstantEdit,
         "readTotalConstantEdit", "ReadTotalConstant"},
        {writeTotalMultiplierLabel, "writeTotalMultiplierLabel", writeTotalMultiplierEdit,
         "writeTotalMultiplierEdit", "WriteTotalMultiplier"},
        {writeTotalConstantLabel, "writeTotalConstantLabel", writeTotalConstantEdit,
         "writeTotalConstantEdit", "WriteTotalConstant"},
    };
    int line = 0;
    for (const Row& row : rows) {
        row.edit = NumberEdit(timeoutsPanel, row.editName, row.text);
        // Replaces the limit of 70 from NumberEdit, giving these values more room.
        row.edit->setMaximumWidth(90);
        row.label = Label(timeoutsPanel, row.text, row.edit, row.labelName);
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.edit, line, 1);
        ++line;
    }
    timeoutsDefaultButton =
        Named(new QPushButton("Default", timeoutsPanel), "timeoutsDefaultButton");
    timeoutsSaveButton = Named(new QPushButton("Save", timeoutsPanel), "timeoutsSaveButton");
    // After the five rows, line is 5: the buttons go into row 5 and the stretch into the empty row
    // 6. A further entry in rows moves both down by itself.
    grid->addLayout(ButtonRow(timeoutsDefaultButton, timeoutsSaveButton), line, 0, 1, 2);
    grid->setRowStretch(line + 1, 1);
}
