// Log files: the receive view or the send editor saved to and opened from RTF (or plain-text)
// files.

#include "mainwindow/DataSourceUnit.h"
#include "mainwindow/MainForm.h"
#include "platform/MessageBox.h"
#include "platform/qt/RichEdit.h"
#include "sending/SendForm.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString TMainForm::AskSaveFileName(const QString& proposed) {
    if (SaveDialog)
        return SaveDialog(proposed);
    return QFileDialog::getSaveFileName(this, "Save", proposed, "rtf(*.rtf)", nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString TMainForm::AskOpenFileName(const QString& start) {
    if (OpenDialog)
        return OpenDialog(start);
    return QFileDialog::getOpenFileName(this, "Open", start, "All (*)");
}

void TMainForm::SaveFile(platform::RichEdit* editor) {
    // The dialog proposes a time-stamp name, in the folder of the last log file.
    const QString last = QString::fromStdString(Settings.LastFilePath.Get());
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMddHHmmss");
    const QString proposed = last.isEmpty() ? stamp : QFileInfo(last).dir().filePath(stamp);
    const QString chosen = AskSaveFileName(proposed);
    if (chosen.isEmpty())
        return;
    // Whatever extension was typed, the file is RTF: name.ext becomes name.rtf. The question is
    // asked about the file that is really written.
    const QFileInfo info(chosen);
    const QString final = info.dir().filePath(info.completeBaseName() + ".rtf");
    if (QFileInfo::exists(final) &&
        platform::ShowMessageBox({"Save", "The file already exists.Do you want to replace it.",
                                  platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                  this}) != platform::MsgAnswer::Yes)
        return;
    Settings.LastFilePath.Set(Utf8(final));
    FileStatus written = WriteFileAtomically(std::filesystem::path(Settings.LastFilePath.Get()),
                                             editor->SaveToBytes());
    // The reason may name only a folder on the way, so the file itself is named too.
    if (!written.ok())
        platform::ShowMessageBox(
            {"Save",
             "The log was not saved to \"" + Settings.LastFilePath.Get() + "\".\n" + written.error,
             platform::MsgIcon::Warning, platform::MsgButtons::Ok, this});
}

void TMainForm::OpenFile(const QString& startPath, platform::RichEdit* editor) {
    const QString chosen = AskOpenFileName(startPath);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    if (!info.isFile()) {
        platform::ShowMessageBox({"Open", "File does not exist.", platform::MsgIcon::Warning,
                                  platform::MsgButtons::Ok, this});
        return;
    }
    Settings.LastFilePath.Set(Utf8(chosen));
    std::string bytes;
    FileStatus read = ReadWholeFile(std::filesystem::path(Utf8(chosen)), bytes);
    if (!read.ok()) {
        platform::ShowMessageBox(
            {"Open", read.error, platform::MsgIcon::Warning, platform::MsgButtons::Ok, this});
        return;
    }
    const bool rtf =
        bytes.starts_with("{\\rtf") && info.suffix().compare("rtf", Qt::CaseInsensitive) == 0;
    editor->LoadFromBytes(bytes, rtf);
    editor->SetPlainTextMode(!rtf);
    editor->SetCaretPosition(0);
    editor->SetCaretPosition(2147483647); // the view shows the last lines
}

void TMainForm::N6Click() {
    OpenFile(QString::fromStdString(Settings.LastFilePath.Get()), RichShow);
}
void TMainForm::ToolButton25Click() {
    N6Click();
}
void TMainForm::N7Click() {
    SaveFile(RichShow);
}
void TMainForm::ToolButton18Click() {
    N7Click();
}
void TMainForm::N10Click() {
    OpenFile(QString::fromStdString(Settings.LastFilePath.Get()), Forms.SendForm->RichSend);
}
void TMainForm::N11Click() {
    SaveFile(Forms.SendForm->RichSend);
}
