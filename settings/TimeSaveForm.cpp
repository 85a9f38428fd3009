/*
 * Edits the options for saving received lines automatically and for clearing them automatically,
 * with one of two panels visible per opening. Tag picks the panel and has to be set before the
 * dialog shows, because the showing itself reads it and loads the controls afresh. Line counts go
 * to the settings record. The auto save switch and folder go through the engine when there is one;
 * without it the folder goes to the record and the switch is not stored.
 */
#include "settings/TimeSaveForm.h"

#include "platform/MessageBox.h"
#include "platform/qt/Handlers.h"
#include "record/SettingsRecord.h"
#include "serial/SendClass.h"
#include "serial/TextCodec.h"
#include "settings/DirectoryEdit.h"
#include "settings/Placement.h"

#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Line counts a view can hold: a larger number stands for this one.
constexpr int32_t MaxLines = 120000;

// The buddy is dereferenced, so the builders create each edit before its caption.
QLabel* Caption(const char* name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

QLineEdit* NumberEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QCheckBox* Switch(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    // The captions start with a space to stand off from the box; the accessible name leaves it
    // out.
    box->setAccessibleName(caption.trimmed());
    return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    // The stretch in front takes the spare width and so keeps the buttons at the right.
    row->addStretch(1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

int32_t AtMostMaxLines(int32_t lines) {
    // Only the upper end is limited: 150000 becomes 120000, while zero and negative numbers pass
    // unchanged. A caller that needs a lower limit sets it itself, as StoreAutoSave does.
    return lines > MaxLines ? MaxLines : lines;
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    // With the error_code overload, a path that can't be examined counts as no folder instead of
    // raising an exception. An empty path is answered without asking the file system.
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

TTimeSaveForm::TTimeSaveForm(QWidget* parent) : QDialog(parent) {
    setObjectName("TimeSaveForm");
    setWindowTitle("Auto Save");
    // Both panels have to exist before the layout takes them. They stay for the life of the
    // dialog, and each opening hides one.
    buildPanel1();
    buildPanel2();
    auto* column = new QVBoxLayout(this);
    column->addWidget(Panel1);
    column->addWidget(Panel2);
    // A dialog border: the size follows the one panel shown.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void TTimeSaveForm::buildPanel1() {
    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Edit1 = NumberEdit("Edit1", Panel1);
    Label1 = Caption("Label1", "Receiving Lines", Edit1, Panel1);
    CheckBox2 = Switch("CheckBox2", " Auto To Save", Panel1);
    DirectoryEdit1 = new TDirectoryEdit("DirectoryEdit1", "Set save folder", Panel1);
    Label2 = Caption("Label2", "Set save folder", DirectoryEdit1, Panel1);
    Button8 = Button("Button8", "Save Remaining", Panel1);
    Button1 = Button("Button1", "Open File", Panel1);
    Button7 = Button("Button7", "Default", Panel1);
    Button2 = Button("Button2", "Ok", Panel1);
    Button3 = Button("Button3", "Cancel", Panel1);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(CheckBox2, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(DirectoryEdit1, 1, 1, 1, 2);
    grid->addWidget(Button8, 2, 1);
    grid->addWidget(Button1, 2, 2);
    grid->addLayout(ButtonRow({Button7, Button2, Button3}), 3, 0, 1, 3);
    DirectoryEdit1->setMinimumWidth(260);

    platform::ConnectHandler(Button2, &QPushButton::clicked, this, &TTimeSaveForm::Button2Click);
    platform::ConnectHandler(Button7, &QPushButton::clicked, this, &TTimeSaveForm::Button7Click);
    platform::ConnectHandler(Button8, &QPushButton::clicked, this, &TTimeSaveForm::Button8Click);
    platform::ConnectHandler(Button1, &QPushButton::clicked, this, &TTimeSaveForm::Button1Click);
    platform::ConnectHandler(Button3, &QPushButton::clicked, this, &TTimeSaveForm::Button3Click);
}

void TTimeSaveForm::buildPanel2() {
    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    CheckBox1 = Switch("CheckBox1", " Auto To Clear", Panel2);
    Edit2 = NumberEdit("Edit2", Panel2);
    Label3 = Caption("Label3", "Receiving Lines", Edit2, Panel2);
    Edit3 = NumberEdit("Edit3", Panel2);
    Label4 = Caption("Label4", "Remaining lines", Edit3, Panel2);
    Button6 = Button("Button6", "Default", Panel2);
    Button5 = Button("Button5", "Ok", Panel2);
    Button4 = Button("Button4", "Cancel", Panel2);

    auto* grid = new QGridLayout(Panel2);
    grid->addWidget(CheckBox1, 0, 0, 1, 2);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Label4, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addLayout(ButtonRow({Button6, Button5, Button4}), 3, 0, 1, 2);

    platform::ConnectHandler(Button5, &QPushButton::clicked, this, &TTimeSaveForm::Button5Click);
    platform::ConnectHandler(Button6, &QPushButton::clicked, this, &TTimeSaveForm::Button6Click);
    // Both "Cancel" buttons share one handler, so a change to it affects both panels.
    platform::ConnectHandler(Button4, &QPushButton::clicked, this, &TTimeSaveForm::Button3Click);
}

void TTimeSaveForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void TTimeSaveForm::FormShow() {
    // Zero means auto save; every other value means auto clear.
    if (Tag == 0)
        ShowAutoSavePanel();
    else
        ShowAutoClearPanel();
}

void TTimeSaveForm::ShowAutoSavePanel() {
    // The other panel is hidden first, as an earlier opening may have left it visible, and only
    // then is the size worked out for the one that remains.
    Panel2->hide();
    Panel1->show();
    adjustSize();
    PlaceBelowOwner(this);
    setWindowTitle("Auto Save");
    // Without an engine the box shows off, as the switch is read from the engine and not from the
    // record.
    CheckBox2->setChecked(Engine && Engine->AutoSaveEnabled);
    Edit1->setText(QString::number(Settings.AutoSaveLines));
    DirectoryEdit1->setText(QString::fromStdString(AutoSaveFolder()));
}

void TTimeSaveForm::ShowAutoClearPanel() {
    Panel1->hide();
    Panel2->show();
    // Has to come before the placement: PlaceAtPointer fits the right and bottom edges to the
    // screen and the pointer, so it needs the size of this panel and not of the one shown before.
    adjustSize();
    PlaceAtPointer(this, QCursor::pos());
    setWindowTitle("Auto Clear");
    Edit2->setText(QString::number(Settings.AutoClearLines));
    Edit3->setText(QString::number(Settings.AutoClearKeepLines));
    // Exactly 1 means on; any other stored value shows as off.
    CheckBox1->setChecked(Settings.AutoClearEnabled == 1);
}

// The switch first: a line count that is no number stops the rest (the default error report
// says why). A missing folder keeps the dialog open, auto save switched on.
void TTimeSaveForm::StoreAutoSave() {
    if (Engine)
        Engine->SetAutoSave(CheckBox2->isChecked());
    const int32_t lines = serial::DecimalToInt32(Edit1->text().toStdString());
    // Between 1 and MaxLines: 0 and -5 become 1, 5000 stays, 150000 becomes 120000.
    Settings.AutoSaveLines = lines <= 0 ? 1 : AtMostMaxLines(lines);
    // Spaces around the path are cut off, since they would otherwise count as part of the folder
    // name.
    const std::string folder = DirectoryEdit1->text().trimmed().toStdString();
    if (Engine)
        Engine->SetAutoSaveFolder(folder);
    else
        Settings.AutoSaveFolder.Set(folder);
    // Lines kept after a failed write go to the folder now set, at once.
    if (Engine)
        Engine->AutoSaveWriter->RetryNow(folder);
    // The folder has to exist only while auto save is on; with the box off, the dialog closes
    // whatever the path. The settings are already stored by now, so the message holds back the
    // closing and not the storing.
    if (CheckBox2->isChecked() && !IsFolder(folder)) {
        platform::ShowMessageBox({"AutoSave", "The folder do not exist.", platform::MsgIcon::None,
                                  platform::MsgButtons::Ok, this});
        return;
    }
    close();
}

std::string TTimeSaveForm::AutoSaveFolder() const {
    // Reads from the same place that StoreAutoSave writes to, so the dialog shows the folder last
    // stored, with or without an engine.
    return Engine ? Engine->AutoSaveFolder() : Settings.AutoSaveFolder.Get();
}

void TTimeSaveForm::ShowDefaultSaveLines() {
    // Fills the edit only; the setting changes when StoreAutoSave runs.
    Edit1->setText("10000");
}

void TTimeSaveForm::SaveRemaining() {
    // No engine is treated like an engine with nothing pending: both give the message.
    if (!Engine || !Engine->AutoSavePending()) {
        platform::ShowMessageBox({"", "There is not receiving data.", platform::MsgIcon::None,
                                  platform::MsgButtons::Ok, this});
        return;
    }
    if (IsFolder(AutoSaveFolder()))
        Engine->SaveRemaining();
}

void TTimeSaveForm::OpenSavedFile() {
    // The slash marks the path as a folder to start in and not as a file: "/data/logs" is passed
    // on as "/data/logs/". Without a hook nothing happens.
    if (OnOpenFile)
        OnOpenFile(QString::fromStdString(AutoSaveFolder()) + "/");
}

// Each number is stored as it is read; one that is no number stops the rest (the default error
// report says why). There is no lower limit.
void TTimeSaveForm::StoreAutoClear() {
    // Stored as 1 or 0 to match ShowAutoClearPanel, which takes only 1 as on.
    Settings.AutoClearEnabled = CheckBox1->isChecked() ? 1 : 0;
    Settings.AutoClearLines = AtMostMaxLines(serial::DecimalToInt32(Edit2->text().toStdString()));
    Settings.AutoClearKeepLines =
        AtMostMaxLines(serial::DecimalToInt32(Edit3->text().toStdString()));
    // No more lines can be kept than the count that starts the clearing: 2000 with 3000 to keep is
    // stored as 2000 and 2000. The comparison comes after both limits, so it works on the final
    // numbers.
    if (Settings.AutoClearLines < Settings.AutoClearKeepLines)
        Settings.AutoClearKeepLines = Settings.AutoClearLines;
    close();
}

void TTimeSaveForm::ShowDefaultClear() {
    // Changes the controls only, the switch included; the record follows when StoreAutoClear runs.
    Edit2->setText("2000");
    Edit3->setText("1000");
    CheckBox1->setChecked(true);
}
