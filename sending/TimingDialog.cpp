#include "sending/TimingDialog.h"

#include "base/MessageBox.h"
#include "record/SettingsFile.h"
#include "record/SettingsRecord.h"
#include "text/TextCodec.h"
#include "traffic/TriggerSend.h"
#include "views/Handlers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <array>

namespace {

// The edit's text as the codec takes it: UTF-8 bytes, untouched.
std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The text without blanks and control characters at either end.
std::string Trimmed(const QLineEdit* edit) {
    return std::string(text::TrimControls(TextOf(edit)));
}

// A line number of 0 means the first line; an interval below 20 ms (as unsigned) is 20 ms.
int32_t AtLeastLineOne(int32_t line) {
    return line == 0 ? 1 : line;
}
int32_t UsableInterval(int32_t interval) {
    return uint32_t(interval) < 20 ? 20 : interval;
}

// Selects the radio button of `mode` (0, 1, 2); any other mode selects none.
void SelectMode(QButtonGroup* group, uint8_t mode) {
    const auto buttons = group->buttons();
    group->setExclusive(false);
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setChecked(i == mode);
    group->setExclusive(true);
}

// The mode of the selected radio button, or `unchanged` when none is.
uint8_t ChosenMode(const QButtonGroup* group, uint8_t unchanged) {
    const auto buttons = group->buttons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return uint8_t(i);
    return unchanged;
}

// The fields of a line choice: the mode, the fixed line, the range and the interval.
struct LineChoice {
    uint8_t& mode;
    int32_t& fixedLine;
    int32_t& rangeFrom;
    int32_t& rangeTo;
    int32_t& interval;
};

// The mode from the chosen radio button, then the four numbers in order; a text that is no
// number stops there with the fields before it already stored. Once all are read, a line of 0
// becomes 1 and an interval below 20 ms becomes 20.
void ReadLineChoice(const QButtonGroup* modes, const std::array<const QLineEdit*, 4>& edits,
                    LineChoice into) {
    into.mode = ChosenMode(modes, into.mode);
    int32_t* numbers[4] = {&into.fixedLine, &into.rangeFrom, &into.rangeTo, &into.interval};
    for (int i = 0; i < 4; ++i)
        *numbers[i] = text::DecimalToInt32(TextOf(edits[i]));
    into.fixedLine = AtLeastLineOne(into.fixedLine);
    into.rangeFrom = AtLeastLineOne(into.rangeFrom);
    into.rangeTo = AtLeastLineOne(into.rangeTo);
    into.interval = UsableInterval(into.interval);
}

QTableWidgetItem* FixedCell(const QString& text, const QPalette& palette) {
    auto* cell = new QTableWidgetItem(text);
    cell->setFlags(Qt::ItemIsEnabled);
    cell->setBackground(palette.button());
    return cell;
}

QString CellText(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* cell = grid->item(row, column);
    return cell ? cell->text() : QString();
}

} // namespace

TimingDialog::TimingDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("timingDialog");
    setWindowTitle("Settings");
    buildPeriodicPanel();
    buildTimeoutsPanel();
    buildTriggerPanel();
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    for (QFrame* panel : {periodicPanel, triggerPanel, timeoutsPanel})
        body->addWidget(panel);
    connectHandlers();
    ShowOnly(periodicPanel);
}

void TimingDialog::connectHandlers() {
    // Radio buttons act on being chosen, however that happens (click, keys, a program): the
    // edits of their line mode are enabled.
    struct Mode {
        QRadioButton* button;
        void (TimingDialog::*enable)(int);
        int mode;
    };
    const Mode modes[] = {
        {periodicCursorLineRadio, &TimingDialog::EnablePeriodicEdits, 0},
        {periodicFixedLineRadio, &TimingDialog::EnablePeriodicEdits, 1},
        {periodicRangeRadio, &TimingDialog::EnablePeriodicEdits, 2},
        {timingCursorLineRadio, &TimingDialog::EnableTimingEdits, 0},
        {timingFixedLineRadio, &TimingDialog::EnableTimingEdits, 1},
        {timingRangeRadio, &TimingDialog::EnableTimingEdits, 2},
    };
    for (const Mode& m : modes)
        views::ConnectHandler(m.button, &QRadioButton::toggled, this,
                              [this, enable = m.enable, mode = m.mode](bool chosen) {
                                  if (chosen)
                                      (this->*enable)(mode);
                              });
    views::ConnectHandler(triggerOkButton, &QPushButton::clicked, this,
                          &TimingDialog::ApplyTriggerPanel);
    views::ConnectHandler(triggerCancelButton, &QPushButton::clicked, this, &TimingDialog::close);
    views::ConnectHandler(periodicOkButton, &QPushButton::clicked, this,
                          &TimingDialog::ApplyPeriodicPanel);
    views::ConnectHandler(periodicCancelButton, &QPushButton::clicked, this, &TimingDialog::close);
    views::ConnectHandler(timeoutsDefaultButton, &QPushButton::clicked, this,
                          &TimingDialog::ShowDefaultTimeouts);
    views::ConnectHandler(timeoutsSaveButton, &QPushButton::clicked, this,
                          &TimingDialog::SaveTimeouts);
    for (QPushButton* button : {triggerOkButton, triggerCancelButton, periodicOkButton,
                                periodicCancelButton, timeoutsDefaultButton, timeoutsSaveButton})
        button->setAutoDefault(false);
    readIntervalEdit->installEventFilter(this);
}

void TimingDialog::Open(QFrame* panel, const QString& caption, Placement where) {
    hide();
    setWindowTitle(caption);
    ShowOnly(panel);
    placement_ = where;
    show();
    raise();
    activateWindow();
}

void TimingDialog::ShowOnly(QFrame* panel) {
    for (QFrame* each : {periodicPanel, timeoutsPanel, triggerPanel})
        each->setVisible(each == panel);
    const QSize designed = panel == periodicPanel  ? PeriodicSize
                           : panel == triggerPanel ? TriggerSize
                                                   : TimeoutsSize;
    setFixedSize(designed.expandedTo(panel->minimumSizeHint()));
}

void TimingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { PlaceAndFill(); }, this);
}

bool TimingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == readIntervalEdit && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        base::RunHandler([this, key] { StepReadInterval(key); }, this);
    }
    return QDialog::eventFilter(watched, event);
}

void TimingDialog::PlaceAndFill() {
    Place();
    FillTimeoutsPanel();
    FillPeriodicPanel();
    FillTriggerPanel();
}

// At the mouse pointer, above it, kept on the pointer's screen; or by the main window.
void TimingDialog::Place() {
    if (placement_ == Placement::ByOwner && parentWidget()) {
        move(parentWidget()->frameGeometry().topLeft() + QPoint(50, 100));
        return;
    }
    const QPoint pointer = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(pointer);
    const QRect area = (screen ? screen : QGuiApplication::primaryScreen())->geometry();
    int left = pointer.x();
    if (left + width() > area.x() + area.width())
        left = area.x() + area.width() - width();
    // Never above the top of the screen, where the title bar could not be reached.
    const int top = std::max(pointer.y() - height() - 50, area.y());
    move(left, top);
}

void TimingDialog::FillPeriodicPanel() {
    SelectMode(periodicModes_, Settings.PeriodicLineMode);
    if (Settings.PeriodicLineMode <= 2)
        EnablePeriodicEdits(Settings.PeriodicLineMode);
    periodicEnableCheck->setChecked(Settings.PeriodicEnabled);
    periodicFixedLineEdit->setText(QString::number(Settings.PeriodicFixedLine));
    periodicRangeFromEdit->setText(QString::number(Settings.PeriodicRangeFrom));
    periodicRangeToEdit->setText(QString::number(Settings.PeriodicRangeTo));
    periodicIntervalEdit->setText(QString::number(Settings.PeriodicInterval));
}

void TimingDialog::FillTriggerPanel() {
    timingTriggerEnableCheck->setChecked(Settings.TimingTriggerEnabled);
    const base::TimeOfDay time = traffic::TimeOfDayOfDateTime(Settings.TriggerTime);
    triggerTimeEdit->setTime(QTime(time.Hour, time.Minute, time.Second));
    SelectMode(timingModes_, Settings.TimingLineMode);
    if (Settings.TimingLineMode <= 2)
        EnableTimingEdits(Settings.TimingLineMode);
    timingFixedLineEdit->setText(QString::number(Settings.TimingFixedLine));
    timingRangeFromEdit->setText(QString::number(Settings.TimingRangeFrom));
    timingRangeToEdit->setText(QString::number(Settings.TimingRangeTo));
    timingIntervalEdit->setText(QString::number(Settings.TimingInterval));
    receiveTriggerEnableCheck->setChecked(Settings.ReceiveTriggerEnabled);
    const QPalette& colours = triggerGrid->palette();
    for (int column = 0; column < 3; ++column)
        triggerGrid->setItem(0, column, FixedCell(GridHeaders[column], colours));
    for (int row = 1; row <= 10; ++row) {
        triggerGrid->setItem(row, 0, FixedCell(QString::number(row), colours));
        const TriggerRow& entry = Settings.TriggerList[row - 1];
        const bool used = entry.RecLine != 0;
        triggerGrid->setItem(
            row, 1, new QTableWidgetItem(used ? QString::number(entry.RecLine) : QString()));
        triggerGrid->setItem(
            row, 2, new QTableWidgetItem(used ? QString::number(entry.TrigLine) : QString()));
    }
    triggerDelayEdit->setText(QString::number(Settings.TriggerDelay));
}

void TimingDialog::FillTimeoutsPanel() {
    readIntervalEdit->setText(QString::number(Settings.ReadInterval));
    readTotalMultiplierEdit->setText(QString::number(Settings.ReadTotalMultiplier));
    readTotalConstantEdit->setText(QString::number(Settings.ReadTotalConstant));
    writeTotalMultiplierEdit->setText(QString::number(Settings.WriteTotalMultiplier));
    writeTotalConstantEdit->setText(QString::number(Settings.WriteTotalConstant));
}

void TimingDialog::EnablePeriodicEdits(int mode) {
    periodicFixedLineEdit->setEnabled(mode == 1);
    periodicRangeFromEdit->setEnabled(mode == 2);
    periodicRangeToEdit->setEnabled(mode == 2);
}

void TimingDialog::EnableTimingEdits(int mode) {
    timingFixedLineEdit->setEnabled(mode == 1);
    timingRangeFromEdit->setEnabled(mode == 2);
    timingRangeToEdit->setEnabled(mode == 2);
}

// "Ok" restarts the range and drops what still waits to be sent, also when a field was refused.
void TimingDialog::ApplyPeriodicPanel() {
    ApplySendSettings();
    if (OnRestartPeriodic)
        OnRestartPeriodic();
}

void TimingDialog::ApplyTriggerPanel() {
    ApplySendSettings();
    if (OnRestartTimingTrigger)
        OnRestartTimingTrigger();
}

void TimingDialog::ApplySendSettings() {
    try {
        ReadPeriodicPanel();
        ReadTriggerPanel();
    } catch (const text::EConvertError& refused) {
        base::ShowMessage(refused.what()); // the fields before it keep their new values
        return;
    }
    const base::FileStatus stored = StoreSettingsRecord();
    // A settings file that cannot be written does not keep the user from sending: the settings
    // apply for this run, and the failure is told.
    if (OnApplyViewState)
        OnApplyViewState();
    close();
    if (!stored.ok())
        base::ShowMessage(stored.error);
}

void TimingDialog::ReadPeriodicPanel() {
    Settings.PeriodicEnabled = periodicEnableCheck->isChecked() ? 1 : 0;
    ReadLineChoice(
        periodicModes_,
        {periodicFixedLineEdit, periodicRangeFromEdit, periodicRangeToEdit, periodicIntervalEdit},
        {Settings.PeriodicLineMode, Settings.PeriodicFixedLine, Settings.PeriodicRangeFrom,
         Settings.PeriodicRangeTo, Settings.PeriodicInterval});
}

void TimingDialog::ReadTriggerPanel() {
    Settings.TimingTriggerEnabled = timingTriggerEnableCheck->isChecked() ? 1 : 0;
    const QTime time = triggerTimeEdit->time();
    Settings.TriggerTime =
        traffic::DateTimeWithTime(Settings.TriggerTime, time.hour(), time.minute(), time.second());
    ReadLineChoice(
        timingModes_,
        {timingFixedLineEdit, timingRangeFromEdit, timingRangeToEdit, timingIntervalEdit},
        {Settings.TimingLineMode, Settings.TimingFixedLine, Settings.TimingRangeFrom,
         Settings.TimingRangeTo, Settings.TimingInterval});
    Settings.ReceiveTriggerEnabled = receiveTriggerEnableCheck->isChecked() ? 1 : 0;
    // A row needs both lines; one without the line to send is emptied.
    for (int row = 1; row <= 10; ++row) {
        TriggerRow& entry = Settings.TriggerList[row - 1];
        const QString received = CellText(triggerGrid, row, 1);
        entry.RecLine = received.isEmpty() ? 0 : text::DecimalToInt32(received.toStdString());
        const QString answer = CellText(triggerGrid, row, 2);
        if (!answer.isEmpty()) {
            entry.TrigLine = text::DecimalToInt32(answer.toStdString());
        } else {
            entry.TrigLine = 0;
            entry.RecLine = 0;
        }
    }
    Settings.TriggerDelay = text::DecimalToInt32(TextOf(triggerDelayEdit));
}

void TimingDialog::ShowDefaultTimeouts() {
    const char* defaults[5] = {"20", "0", "0", "100", "1000"};
    QLineEdit* edits[5] = {readIntervalEdit, readTotalMultiplierEdit, readTotalConstantEdit,
                           writeTotalMultiplierEdit, writeTotalConstantEdit};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(defaults[i]);
}

// Each value is stored as soon as it is read; a text that is no number stops there, and the
// port is then left as it was. ReadInterval takes the low 32 bits of a 64-bit number, so
// 4294967295 and -1 both mean FFFFFFFF.
void TimingDialog::SaveTimeouts() {
    try {
        StoreShared(Settings.ReadInterval,
                    uint32_t(text::DecimalToInt64(Trimmed(readIntervalEdit))));
        StoreShared(Settings.ReadTotalMultiplier,
                    uint32_t(text::DecimalToInt32(Trimmed(readTotalMultiplierEdit))));
        StoreShared(Settings.ReadTotalConstant,
                    uint32_t(text::DecimalToInt32(Trimmed(readTotalConstantEdit))));
        Settings.WriteTotalMultiplier =
            uint32_t(text::DecimalToInt32(Trimmed(writeTotalMultiplierEdit)));
        Settings.WriteTotalConstant =
            uint32_t(text::DecimalToInt32(Trimmed(writeTotalConstantEdit)));
    } catch (const text::EConvertError& refused) {
        base::ShowMessage(refused.what());
        return;
    }
    if (OnApplyTimeouts)
        OnApplyTimeouts({Settings.ReadInterval, Settings.ReadTotalMultiplier,
                         Settings.ReadTotalConstant, Settings.WriteTotalMultiplier,
                         Settings.WriteTotalConstant});
}

// The arrow keys step the read interval by one and save at once. A text that is no number goes
// to the default error report (the caller's RunHandler).
void TimingDialog::StepReadInterval(int key) {
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return;
    int64_t value =
        int64_t(text::DecimalToInt32(TextOf(readIntervalEdit))) + (key == Qt::Key_Up ? 1 : -1);
    readIntervalEdit->setText(QString::number(std::max<int64_t>(value, 0)));
    SaveTimeouts();
}
