#include "sending/TimingDialog.h"

#include "base/MessageBox.h"
#include "views/Handlers.h"
#include "record/SettingsFile.h"
#include "record/SettingsRecord.h"
#include "text/TextCodec.h"
#include "traffic/TriggerSend.h"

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
    std::string text = TextOf(edit);
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    std::size_t first = 0;
    while (first < text.size() && blank(text[first]))
        ++first;
    return text.substr(first);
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
        *numbers[i] = serial::DecimalToInt32(TextOf(edits[i]));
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
    buildPanel1();
    buildPanel2();
    buildPanel3();
    auto* body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 0);
    for (QFrame* panel : {Panel1, Panel3, Panel2})
        body->addWidget(panel);
    connectHandlers();
    ShowOnly(Panel1);
}

void TimingDialog::connectHandlers() {
    // Radio buttons act on being chosen, however that happens (click, keys, a program).
    const std::pair<QRadioButton*, void (TimingDialog::*)()> modes[] = {
        {RadioButton1, &TimingDialog::RadioButton1Click},
        {RadioButton5, &TimingDialog::RadioButton5Click},
        {RadioButton2, &TimingDialog::RadioButton2Click},
        {RadioButton3, &TimingDialog::RadioButton3Click},
        {RadioButton7, &TimingDialog::RadioButton7Click},
        {RadioButton8, &TimingDialog::RadioButton8Click},
    };
    for (const auto& [button, handler] : modes)
        platform::ConnectHandler(button, &QRadioButton::toggled, this,
                                 [this, handler = handler](bool chosen) {
                                     if (chosen)
                                         (this->*handler)();
                                 });
    const std::pair<QPushButton*, void (TimingDialog::*)()> buttons[] = {
        {Button1, &TimingDialog::Button1Click}, {Button2, &TimingDialog::Button2Click},
        {Button3, &TimingDialog::Button3Click}, {Button4, &TimingDialog::Button4Click},
        {Button5, &TimingDialog::Button5Click}, {Button6, &TimingDialog::Button6Click},
    };
    for (const auto& [button, handler] : buttons)
        platform::ConnectHandler(button, &QPushButton::clicked, this, handler);
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6})
        button->setAutoDefault(false);
    Edit5->installEventFilter(this);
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
    for (QFrame* each : {Panel1, Panel2, Panel3})
        each->setVisible(each == panel);
    const QSize designed = panel == Panel1   ? PeriodicSize
                           : panel == Panel3 ? TriggerSize
                                             : TimeoutsSize;
    setFixedSize(designed.expandedTo(panel->minimumSizeHint()));
}

void TimingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

bool TimingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit5 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        platform::RunHandler([this, key] { Edit5KeyUp(key); }, this);
    }
    return QDialog::eventFilter(watched, event);
}

void TimingDialog::FormShow() {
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
    CheckBox1->setChecked(Settings.PeriodicEnabled);
    Edit2->setText(QString::number(Settings.PeriodicFixedLine));
    Edit3->setText(QString::number(Settings.PeriodicRangeFrom));
    Edit4->setText(QString::number(Settings.PeriodicRangeTo));
    Edit10->setText(QString::number(Settings.PeriodicInterval));
}

void TimingDialog::FillTriggerPanel() {
    CheckBox2->setChecked(Settings.TimingTriggerEnabled);
    const platform::TimeOfDay time = serial::TimeOfDayOfDateTime(Settings.TriggerTime);
    DateTimePicker1->setTime(QTime(time.Hour, time.Minute, time.Second));
    SelectMode(timingModes_, Settings.TimingLineMode);
    if (Settings.TimingLineMode <= 2)
        EnableTimingEdits(Settings.TimingLineMode);
    Edit6->setText(QString::number(Settings.TimingFixedLine));
    Edit7->setText(QString::number(Settings.TimingRangeFrom));
    Edit8->setText(QString::number(Settings.TimingRangeTo));
    Edit9->setText(QString::number(Settings.TimingInterval));
    CheckBox3->setChecked(Settings.ReceiveTriggerEnabled);
    const QPalette& colours = StringGrid2->palette();
    for (int column = 0; column < 3; ++column)
        StringGrid2->setItem(0, column, FixedCell(GridHeaders[column], colours));
    for (int row = 1; row <= 10; ++row) {
        StringGrid2->setItem(row, 0, FixedCell(QString::number(row), colours));
        const TriggerRow& entry = Settings.TriggerList[row - 1];
        const bool used = entry.RecLine != 0;
        StringGrid2->setItem(
            row, 1, new QTableWidgetItem(used ? QString::number(entry.RecLine) : QString()));
        StringGrid2->setItem(
            row, 2, new QTableWidgetItem(used ? QString::number(entry.TrigLine) : QString()));
    }
    Edit1->setText(QString::number(Settings.TriggerDelay));
}

void TimingDialog::FillTimeoutsPanel() {
    Edit5->setText(QString::number(Settings.ReadInterval));
    Edit11->setText(QString::number(Settings.ReadTotalMultiplier));
    Edit12->setText(QString::number(Settings.ReadTotalConstant));
    Edit13->setText(QString::number(Settings.WriteTotalMultiplier));
    Edit14->setText(QString::number(Settings.WriteTotalConstant));
}

void TimingDialog::EnablePeriodicEdits(int mode) {
    Edit2->setEnabled(mode == 1);
    Edit3->setEnabled(mode == 2);
    Edit4->setEnabled(mode == 2);
}

void TimingDialog::EnableTimingEdits(int mode) {
    Edit6->setEnabled(mode == 1);
    Edit7->setEnabled(mode == 2);
    Edit8->setEnabled(mode == 2);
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
    } catch (const serial::EConvertError& refused) {
        platform::ShowMessage(refused.what()); // the fields before it keep their new values
        return;
    }
    const platform::FileStatus stored = StoreSettingsRecord();
    // A settings file that cannot be written does not keep the user from sending: the settings
    // apply for this run, and the failure is told.
    if (OnApplyViewState)
        OnApplyViewState();
    close();
    if (!stored.ok())
        platform::ShowMessage(stored.error);
}

void TimingDialog::ReadPeriodicPanel() {
    Settings.PeriodicEnabled = CheckBox1->isChecked() ? 1 : 0;
    ReadLineChoice(periodicModes_, {Edit2, Edit3, Edit4, Edit10},
                   {Settings.PeriodicLineMode, Settings.PeriodicFixedLine,
                    Settings.PeriodicRangeFrom, Settings.PeriodicRangeTo,
                    Settings.PeriodicInterval});
}

void TimingDialog::ReadTriggerPanel() {
    Settings.TimingTriggerEnabled = CheckBox2->isChecked() ? 1 : 0;
    const QTime time = DateTimePicker1->time();
    Settings.TriggerTime =
        serial::DateTimeWithTime(Settings.TriggerTime, time.hour(), time.minute(), time.second());
    ReadLineChoice(timingModes_, {Edit6, Edit7, Edit8, Edit9},
                   {Settings.TimingLineMode, Settings.TimingFixedLine, Settings.TimingRangeFrom,
                    Settings.TimingRangeTo, Settings.TimingInterval});
    Settings.ReceiveTriggerEnabled = CheckBox3->isChecked() ? 1 : 0;
    // A row needs both lines; one without the line to send is emptied.
    for (int row = 1; row <= 10; ++row) {
        TriggerRow& entry = Settings.TriggerList[row - 1];
        const QString received = CellText(StringGrid2, row, 1);
        entry.RecLine = received.isEmpty() ? 0 : serial::DecimalToInt32(received.toStdString());
        const QString answer = CellText(StringGrid2, row, 2);
        if (!answer.isEmpty()) {
            entry.TrigLine = serial::DecimalToInt32(answer.toStdString());
        } else {
            entry.TrigLine = 0;
            entry.RecLine = 0;
        }
    }
    Settings.TriggerDelay = serial::DecimalToInt32(TextOf(Edit1));
}

void TimingDialog::ShowDefaultTimeouts() {
    const char* defaults[5] = {"20", "0", "0", "100", "1000"};
    QLineEdit* edits[5] = {Edit5, Edit11, Edit12, Edit13, Edit14};
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(defaults[i]);
}

// Each value is stored as soon as it is read; a text that is no number stops there, and the
// port is then left as it was. ReadInterval takes the low 32 bits of a 64-bit number, so
// 4294967295 and -1 both mean FFFFFFFF.
void TimingDialog::SaveTimeouts() {
    try {
        StoreShared(Settings.ReadInterval, uint32_t(serial::DecimalToInt64(Trimmed(Edit5))));
        StoreShared(Settings.ReadTotalMultiplier,
                    uint32_t(serial::DecimalToInt32(Trimmed(Edit11))));
        StoreShared(Settings.ReadTotalConstant, uint32_t(serial::DecimalToInt32(Trimmed(Edit12))));
        Settings.WriteTotalMultiplier = uint32_t(serial::DecimalToInt32(Trimmed(Edit13)));
        Settings.WriteTotalConstant = uint32_t(serial::DecimalToInt32(Trimmed(Edit14)));
    } catch (const serial::EConvertError& refused) {
        platform::ShowMessage(refused.what());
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
    int64_t value = int64_t(serial::DecimalToInt32(TextOf(Edit5))) + (key == Qt::Key_Up ? 1 : -1);
    Edit5->setText(QString::number(std::max<int64_t>(value, 0)));
    SaveTimeouts();
}
