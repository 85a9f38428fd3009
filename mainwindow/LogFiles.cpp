#include "mainwindow/LogFiles.h"

#include "base/Files.h"
#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include "text/rtf/Rtf.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>

namespace {

std::string Utf8(const QString& text) {
    return text.toStdString();
}

} // namespace

QString LogFiles::AskSaveFileName(const QString& proposed) {
    if (SaveDialog)
        return SaveDialog(proposed);
    return QFileDialog::getSaveFileName(owner_, "Save", proposed, "rtf(*.rtf)", nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString LogFiles::AskOpenFileName(const QString& start) {
    if (OpenDialog)
        return OpenDialog(start);
    return QFileDialog::getOpenFileName(owner_, "Open", start, "All (*)");
}

void LogFiles::Save(const text::IRichEdit* editor) {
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
        base::ShowMessageBox({"Save", "The file already exists.Do you want to replace it.",
                              base::MsgIcon::Question, base::MsgButtons::YesNo, owner_}) !=
            base::MsgAnswer::Yes)
        return;
    // The file goes where the user asked, however long the path: the settings record keeps
    // only the first 255 bytes of it, as the start of the next dialog. A name the system
    // refuses (a part longer than it allows) is reported like any other failure.
    Settings.LastFilePath.Set(Utf8(final));
    base::FileStatus written =
        base::WriteFileAtomically(std::filesystem::path(Utf8(final)), editor->SaveToBytes());
    // The reason may name only a folder on the way, so the file itself is named too.
    if (!written.ok())
        base::ShowMessageBox({"Save",
                              "The log was not saved to \"" + Utf8(final) + "\".\n" + written.error,
                              base::MsgIcon::Warning, base::MsgButtons::Ok, owner_});
}

namespace {

// A piece of the file is read and turned into lines in a few milliseconds; the event loop runs
// at least every SliceMs.
constexpr qint64 PieceBytes = 256 * 1024;
constexpr qint64 SliceMs = 40;

// What stands at a name the open dialog returned that is not a file to read, in the words of
// the message; empty for a file.
std::string NotAFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    switch (status.type()) {
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
        return "a device";
    case std::filesystem::file_type::fifo:
        return "a pipe";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return {};
    }
}

} // namespace

void LogFiles::Tell(const std::string& text) {
    base::ShowMessageBox({"Open", text, base::MsgIcon::Warning, base::MsgButtons::Ok, owner_});
}

void LogFiles::Open(text::IRichEdit* editor, const QString& start) {
    // The event loop runs while a file is read: one open at a time.
    if (loading_)
        return;
    const QString chosen = AskOpenFileName(
        start.isEmpty() ? QString::fromStdString(Settings.LastFilePath.Get()) : start);
    if (chosen.isEmpty())
        return;
    const std::filesystem::path file(Utf8(chosen));
    const QFileInfo info(chosen);
    if (!info.isFile()) {
        // A device or a pipe would never end, or end the way a file does.
        const std::string kind = info.exists() && !info.isDir() ? NotAFile(file) : std::string();
        Tell(kind.empty() ? "File does not exist."
                          : "\"" + file.string() + "\" is " + kind +
                                ", not a file: only files can be opened.");
        return;
    }
    Settings.LastFilePath.Set(Utf8(chosen));
    std::string head;
    if (base::FileStatus read = base::ReadFilePrefix(file, 5, head); !read.ok()) {
        Tell(read.error);
        return;
    }
    const bool rtf =
        head.starts_with("{\\rtf") && info.suffix().compare("rtf", Qt::CaseInsensitive) == 0;
    Loaded loaded;
    if (auto* view = dynamic_cast<views::TrafficView*>(editor)) {
        loaded = LoadIntoView(*view, file, rtf);
        if (loaded.untouched)
            return;
    } else {
        std::string bytes;
        if (base::FileStatus read = base::ReadWholeFile(file, bytes); !read.ok()) {
            Tell(read.error);
            return;
        }
        if (!editor->LoadFromBytes(bytes, rtf)) {
            loaded.outcome = text::LogTextReader::Outcome::Damaged;
            loaded.problem = "\"" + file.string() + "\" is damaged: " + rtf::Read(bytes).error;
        }
    }
    editor->SetPlainTextMode(!rtf);
    editor->SetCaretPosition(0);
    editor->SetCaretPosition(2147483647); // the view shows the last lines
    // The empty line after the last break is no line of the file.
    const int lines =
        editor->LineCount() - (editor->LineText(editor->LineCount() - 1).empty() ? 1 : 0);
    if (loaded.outcome == text::LogTextReader::Outcome::Cut)
        Tell("The file could not be read whole.\n\"" + file.string() +
             "\" holds more than the receive view keeps.\nIts last " + std::to_string(lines) +
             " lines (" + std::to_string(editor->TextLength()) + " characters) are loaded.");
    else if (!loaded.problem.empty())
        Tell("The file could not be read whole.\n" + loaded.problem +
             "\nWhat could be read is loaded.");
}

LogFiles::Loaded LogFiles::LoadIntoView(views::TrafficView& view, const std::filesystem::path& file,
                                        bool rtf) {
    Loaded loaded;
    loading_ = true;
    const struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{loading_};
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        loaded.untouched = true;
        Tell("Cannot open \"" + file.string() + "\": " + in.errorString().toStdString());
        return loaded;
    }
    const qint64 size = std::max<qint64>(in.size(), 1);
    QProgressDialog progress(
        QString("Opening \"%1\" ...").arg(QString::fromStdString(file.string())), "Cancel", 0, 1000,
        owner_);
    progress.setWindowTitle("Open");
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(300);
    progress.setValue(0);

    text::LineStore text;
    text::LogTextReader reader(text, rtf, LoadLimit, LinesKept);
    std::string piece(std::size_t(PieceBytes), '\0');
    QElapsedTimer slice;
    slice.start();
    while (!reader.Done()) {
        const qint64 got = in.read(piece.data(), PieceBytes);
        if (got < 0) {
            loaded.problem =
                "Cannot read \"" + file.string() + "\": " + in.errorString().toStdString();
            reader.Feed({}, true);
            break;
        }
        if (!reader.Feed(std::string_view(piece.data(), std::size_t(got)),
                         got == 0 || in.atEnd())) {
            in.seek(0); // plain text that is not UTF-8: read again, a character per byte
            continue;
        }
        if (OnLoadProgress)
            OnLoadProgress(progress);
        if (slice.elapsed() >= SliceMs) {
            progress.setValue(int(std::min<qint64>(in.pos() * 1000 / size, 999)));
            QCoreApplication::processEvents();
            slice.restart();
        }
        if (progress.wasCanceled()) {
            loaded.untouched = true;
            return loaded;
        }
    }
    // A read that failed is the reason, whatever the reader made of the end it did not get.
    loaded.outcome =
        loaded.problem.empty() ? reader.Result() : text::LogTextReader::Outcome::Damaged;
    if (loaded.problem.empty() && loaded.outcome == text::LogTextReader::Outcome::Damaged)
        loaded.problem = "\"" + file.string() + "\" is damaged: " + reader.Error();
    view.AdoptText(std::move(text));
    return loaded;
}
