/*
 * Builds two panels inside one dialog and moves their values between the controls, the settings
 * record and, when Engine is set, its auto save part. An opening runs through showEvent, which
 * fills one panel from the current state and hides the other; edits stay in the controls until
 * that panel's Ok stores them and closes. Cancel closes without storing. Parsing a number may
 * throw, so the Ok methods store in a fixed order, and what comes before a failing number stays
 * stored. Without Engine the save folder is read from and written to the record instead.
 */
#include "settings/AutoSaveDialog.h"

#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "settings/DirectoryEdit.h"
#include "settings/Placement.h"
#include "text/TextCodec.h"
#include "traffic/TrafficEngine.h"
#include "traffic/ViewLines.h"
#include "views/Handlers.h"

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

// The buddy gets the caption as its accessible name too, so a screen reader says the text that
// stands beside the control. The buddy must already exist, which is why the build methods create
// each edit before its label.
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

// The captions passed in begin with a space, which sets the text off from the box. Trimming keeps
// it out of the accessible name: " Auto To Save" is read as "Auto To Save".
QCheckBox* Switch(const char* name, const QString& caption, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setAccessibleName(caption.trimmed());
    return box;
}

QPushButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// The stretch comes first, so it takes the spare width and pushes the buttons to the right edge.
// The row has no owner until the caller hands it to addLayout.
QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons)
        row->addWidget(button);
    return row;
}

// Caps at the top only: zero and negative counts come back unchanged, so a caller that needs at
// least one line has to see to that itself.
int32_t AtMostMaxLines(int32_t lines) {
    return lines > traffic::ViewLineLimit ? traffic::ViewLineLimit : lines;
}

// The error_code overload makes a failed lookup answer false instead of throwing; an empty path is
// false without any lookup.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

} // namespace

AutoSaveDialog::AutoSaveDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("autoSaveDialog");
    setWindowTitle("Auto Save");
    buildAutoSavePanel();
    buildAutoClearPanel();
    auto* column = new QVBoxLayout(this);
    column->addWidget(autoSavePanel);
    column->addWidget(autoClearPanel);
    // A dialog border: the size follows the one panel shown.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void AutoSaveDialog::buildAutoSavePanel() {
    autoSavePanel = new QFrame(this);
    autoSavePanel->setObjectName("autoSavePanel");
    saveLinesEdit = NumberEdit("saveLinesEdit", autoSavePanel);
    saveLinesLabel = Caption("saveLinesLabel", "Receiving Lines", saveLinesEdit, autoSavePanel);
    autoSaveCheck = Switch("autoSaveCheck", " Auto To Save", autoSavePanel);
    saveFolderEdit = new DirectoryEdit("saveFolderEdit", "Set save folder", autoSavePanel);
    saveFolderLabel = Caption("saveFolderLabel", "Set save folder", saveFolderEdit, autoSavePanel);
    saveRemainingButton = Button("saveRemainingButton", "Save Remaining", autoSavePanel);
    openFileButton = Button("openFileButton", "Open File", autoSavePanel);
    saveDefaultButton = Button("saveDefaultButton", "Default", autoSavePanel);
    saveOkButton = Button("saveOkButton", "Ok", autoSavePanel);
    saveCancelButton = Button("saveCancelButton", "Cancel", autoSavePanel);

    auto* grid = new QGridLayout(autoSavePanel);
    grid->addWidget(saveLinesLabel, 0, 0);
    grid->addWidget(saveLinesEdit, 0, 1);
    grid->addWidget(autoSaveCheck, 0, 2);
    grid->addWidget(saveFolderLabel, 1, 0);
    grid->addWidget(saveFolderEdit, 1, 1, 1, 2);
    grid->addWidget(saveRemainingButton, 2, 1);
    grid->addWidget(openFileButton, 2, 2);
    grid->addLayout(ButtonRow({saveDefaultButton, saveOkButton, saveCancelButton}), 3, 0, 1, 3);
    saveFolderEdit->setMinimumWidth(260);

    views::ConnectHandler(saveOkButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::StoreAutoSave);
    views::ConnectHandler(saveDefaultButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::ShowDefaultSaveLines);
    views::ConnectHandler(saveRemainingButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::SaveRemaining);
    views::ConnectHandler(openFileButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::OpenSavedFile);
    views::ConnectHandler(saveCancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void AutoSaveDialog::buildAutoClearPanel() {
    autoClearPanel = new QFrame(this);
    autoClearPanel->setObjectName("autoClearPanel");
    autoClearCheck = Switch("autoClearCheck", " Auto To Clear", autoClearPanel);
    clearLinesEdit = NumberEdit("clearLinesEdit", autoClearPanel);
    clearLinesLabel = Caption("clearLinesLabel", "Receiving Lines", clearLinesEdit, autoClearPanel);
    keepLinesEdit = NumberEdit("keepLinesEdit", autoClearPanel);
    keepLinesLabel = Caption("keepLinesLabel", "Remaining lines", keepLinesEdit, autoClearPanel);
    clearDefaultButton = Button("clearDefaultButton", "Default", autoClearPanel);
    clearOkButton = Button("clearOkButton", "Ok", autoClearPanel);
    clearCancelButton = Button("clearCancelButton", "Cancel", autoClearPanel);

    auto* grid = new QGridLayout(autoClearPanel);
    grid->addWidget(autoClearCheck, 0, 0, 1, 2);
    grid->addWidget(clearLinesLabel, 1, 0);
    grid->addWidget(clearLinesEdit, 1, 1);
    grid->addWidget(keepLinesLabel, 2, 0);
    grid->addWidget(keepLinesEdit, 2, 1);
    grid->addLayout(ButtonRow({clearDefaultButton, clearOkButton, clearCancelButton}), 3, 0, 1, 2);

    views::ConnectHandler(clearOkButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::StoreAutoClear);
    views::ConnectHandler(clearDefaultButton, &QPushButton::clicked, this,
                          &AutoSaveDialog::ShowDefaultClear);
    views::ConnectHandler(clearCancelButton, &QPushButton::clicked, this, &QWidget::close);
}

void AutoSaveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    base::RunHandler([this] { ShowChosenPanel(); }, this);
}

// Zero picks auto save; any other value, not just 1, picks auto clear.
void AutoSaveDialog::ShowChosenPanel() {
    if (PanelToShow == 0)
        ShowAutoSavePanel();
    else
        ShowAutoClearPanel();
}

void AutoSaveDialog::ShowAutoSavePanel() {
    autoClearPanel->hide();
    autoSavePanel->show();
    // Sizing waits until one panel is hidden and the other shown, since a layout leaves out hidden
    // widgets. Placing comes after it, when the dialog has its new size.
    adjustSize();
    PlaceBelowOwner(this);
    setWindowTitle("Auto Save");
    // The switch state comes from the engine, not from the record; with no engine the box is shown
    // unticked.
    autoSaveCheck->setChecked(Engine && Engine->AutoSave().Enabled());
    saveLinesEdit->setText(QString::number(Settings.AutoSaveLines));
    saveFolderEdit->setText(QString::fromStdString(AutoSaveFolder()));
}

void AutoSaveDialog::ShowAutoClearPanel() {
    autoSavePanel->hide();
    autoClearPanel->show();
    adjustSize();
    PlaceAtPointer(this, QCursor::pos());
    setWindowTitle("Auto Clear");
    clearLinesEdit->setText(QString::number(Settings.AutoClearLines));
    keepLinesEdit->setText(QString::number(Settings.AutoClearKeepLines));
    autoClearCheck->setChecked(Settings.AutoClearEnabled == 1);
}

// The switch first: a line count that is no number stops the rest (the default error report
// says why). A missing folder keeps the dialog open, auto save switched on.
void AutoSaveDialog::StoreAutoSave() {
    if (Engine)
        Engine->SetAutoSave(autoSaveCheck->isChecked());
    const int32_t lines = text::DecimalToInt32(saveLinesEdit->text().toStdString());
    // Zero and negative counts are raised to 1 and large ones lowered to the limit: -5 is stored
    // as 1, and ViewLineLimit + 1 as ViewLineLimit.
    Settings.AutoSaveLines = lines <= 0 ? 1 : AtMostMaxLines(lines);
    const std::string folder = saveFolderEdit->text().trimmed().toStdString();
    if (Engine)
        Engine->AutoSave().SetFolder(folder);
    else
        Settings.AutoSaveFolder.Set(folder);
    // Lines kept after a failed write go to the folder now set, at once.
    if (Engine)
        Engine->AutoSave().Writer().RetryNow(folder);
    // By now the line count and folder are stored, so the return skips only the closing. With auto
    // save unticked, a missing or empty folder is accepted and the dialog closes.
    if (autoSaveCheck->isChecked() && !IsFolder(folder)) {
        base::ShowMessageBox({"AutoSave", "The folder do not exist.", base::MsgIcon::None,
                              base::MsgButtons::Ok, this});
        return;
    }
    close();
}

std::string AutoSaveDialog::AutoSaveFolder() const {
    return Engine ? Engine->AutoSave().Folder() : Settings.AutoSaveFolder.Get();
}

void AutoSaveDialog::ShowDefaultSaveLines() {
    saveLinesEdit->setText("10000");
}

void AutoSaveDialog::SaveRemaining() {
    if (!Engine || !Engine->AutoSave().Pending()) {
        base::ShowMessageBox(
            {"", "There is not receiving data.", base::MsgIcon::None, base::MsgButtons::Ok, this});
        return;
    }
    // The folder tested is the one in use, not the text now in the edit, so a path typed but not
    // yet confirmed with Ok has no effect here.
    if (IsFolder(AutoSaveFolder()))
        Engine->AutoSave().SaveRemaining();
}

void AutoSaveDialog::OpenSavedFile() {
    // The added slash makes the start path point inside the folder rather than at an entry of its
    // parent. With no callback set, the click does nothing.
    if (OnOpenFile)
        OnOpenFile(QString::fromStdString(AutoSaveFolder()) + "/");
}

// Each number is stored as it is read; one that is no number stops the rest (the default error
// report says why). There is no lower limit.
void AutoSaveDialog::StoreAutoClear() {
    Settings.AutoClearEnabled = autoClearCheck->isChecked() ? 1 : 0;
    Settings.AutoClearLines =
        AtMostMaxLines(text::DecimalToInt32(clearLinesEdit->text().toStdString()));
    Settings.AutoClearKeepLines =
        AtMostMaxLines(text::DecimalToInt32(keepLinesEdit->text().toStdString()));
    // Runs after both counts are capped and stored, and keeps the remaining count from exceeding
    // the receiving count: 500 and 800 become 500 and 500, while 2000 and 1000 stay as they are.
    if (Settings.AutoClearLines < Settings.AutoClearKeepLines)
        Settings.AutoClearKeepLines = Settings.AutoClearLines;
    close();
}

// Fills all three controls, ticking the switch as well, but the record stays unchanged until Ok.
void AutoSaveDialog::ShowDefaultClear() {
    clearLinesEdit->setText("2000");
    keepLinesEdit->setText("1000");
    autoClearCheck->setChecked(true);
}
