#include "mainwindow/LogFiles.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "record/SettingsRecord.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString TLogFiles::AskSaveFileName(const QString& proposed) {
    if (SaveDialog)
        return SaveDialog(proposed);
    return QFileDialog::getSaveFileName(owner_, "Save", proposed, "rtf(*.rtf)", nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString TLogFiles::AskOpenFileName(const QString& start) {
    if (OpenDialog)
        return OpenDialog(start);
    return QFileDialog::getOpenFileName(owner_, "Open", start, "All (*)");
}

void TLogFiles::Save(const platform::IRichEdit* editor) {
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
                                  owner_}) != platform::MsgAnswer::Yes)
        return;
    // The file goes where the user asked, however long the path: the settings record keeps
    // only the first 255 bytes of it, as the start of the next dialog. A name the system
    // refuses (a part longer than it allows) is reported like any other failure.
    Settings.LastFilePath.Set(Utf8(final));
    platform::FileStatus written =
        platform::WriteFileAtomically(std::filesystem::path(Utf8(final)), editor->SaveToBytes());
    // The reason may name only a folder on the way, so the file itself is named too.
    if (!written.ok())
        platform::ShowMessageBox(
            {"Save", "The log was not saved to \"" + Utf8(final) + "\".\n" + written.error,
             platform::MsgIcon::Warning, platform::MsgButtons::Ok, owner_});
}

void TLogFiles::Open(platform::IRichEdit* editor, const QString& start) {
    const QString chosen = AskOpenFileName(
        start.isEmpty() ? QString::fromStdString(Settings.LastFilePath.Get()) : start);
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    if (!info.isFile()) {
        platform::ShowMessageBox({"Open", "File does not exist.", platform::MsgIcon::Warning,
                                  platform::MsgButtons::Ok, owner_});
        return;
    }
    Settings.LastFilePath.Set(Utf8(chosen));
    std::string bytes;
    platform::FileStatus read = platform::ReadWholeFile(std::filesystem::path(Utf8(chosen)), bytes);
    if (!read.ok()) {
        platform::ShowMessageBox(
            {"Open", read.error, platform::MsgIcon::Warning, platform::MsgButtons::Ok, owner_});
        return;
    }
    const bool rtf =
        bytes.starts_with("{\\rtf") && info.suffix().compare("rtf", Qt::CaseInsensitive) == 0;
    editor->LoadFromBytes(bytes, rtf);
    editor->SetPlainTextMode(!rtf);
    editor->SetCaretPosition(0);
    editor->SetCaretPosition(2147483647); // the view shows the last lines
}
