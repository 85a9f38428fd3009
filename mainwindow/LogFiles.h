#pragma once
// Log files: the receive view or the send editor saved to RTF files and opened from RTF or
// plain-text files, starting in the folder of the last log file (LastFilePath of the settings).
// GUI thread only.

#include "text/LogTextReader.h"

#include <QString>

#include <cstddef>
#include <filesystem>
#include <functional>

class QProgressDialog;
class QWidget;
namespace text {
class IRichEdit;
} // namespace text
namespace views {
class TrafficView;
} // namespace views

class LogFiles {
public:
    // owner: the window the file dialogs and message boxes belong to.
    explicit LogFiles(QWidget* owner) : owner_(owner) {}

    // The file dialogs; tests answer them through these (an empty name: cancelled).
    std::function<QString(const QString& proposed)> SaveDialog;
    std::function<QString(const QString& start)> OpenDialog;

    // Asks for a name (a time stamp proposed) and writes the editor's content as RTF.
    void Save(const text::IRichEdit* editor);
    // Called after each piece of a file read into the receive view, with the progress dialog
    // (tests cancel there).
    std::function<void(QProgressDialog&)> OnLoadProgress;
    // What the receive view keeps of a file: its last LinesKept lines, within LoadLimit bytes of
    // memory (see LogTextReader).
    std::size_t LoadLimit = text::LogTextReader::DefaultLimit;
    std::size_t LinesKept = text::LogTextReader::AllLines;

    // Asks for a file and loads it into the editor, as RTF or as plain text. The dialog starts
    // at `start`, or at the last log file when none is given. A file that could not be read
    // whole shows what could be read, and the user is told.
    void Open(text::IRichEdit* editor, const QString& start = {});

private:
    // What reading a file into the receive view came to.
    struct Loaded {
        bool untouched = false; // cancelled, or the file could not be opened: the view is as it was
        text::LogTextReader::Outcome outcome = text::LogTextReader::Outcome::Whole;
        std::string problem; // why the file was not read whole
    };
    // Reads the file in pieces between passes of the event loop, with a progress dialog that can
    // cancel; the view's text is replaced only once the file was read.
    Loaded LoadIntoView(views::TrafficView& view, const std::filesystem::path& file, bool rtf);
    void Tell(const std::string& text);

    QString AskSaveFileName(const QString& proposed);
    QString AskOpenFileName(const QString& start);

    QWidget* owner_;
    bool loading_ = false; // a file is being read into the receive view
};
