#pragma once
// Log files: the receive view or the send editor saved to RTF files and opened from RTF or
// plain-text files, starting in the folder of the last log file (LastFilePath of the settings).
// GUI thread only.

#include <QString>

#include <functional>

class QWidget;
namespace platform {
class IRichEdit;
}

class TLogFiles {
public:
    // owner: the window the file dialogs and message boxes belong to.
    explicit TLogFiles(QWidget* owner) : owner_(owner) {}

    // The file dialogs; tests answer them through these (an empty name: cancelled).
    std::function<QString(const QString& proposed)> SaveDialog;
    std::function<QString(const QString& start)> OpenDialog;

    // Asks for a name (a time stamp proposed) and writes the editor's content as RTF.
    void Save(const platform::IRichEdit* editor);
    // Asks for a file and loads it into the editor, as RTF or as plain text. The dialog starts
    // at `start`, or at the last log file when none is given.
    void Open(platform::IRichEdit* editor, const QString& start = {});

private:
    QString AskSaveFileName(const QString& proposed);
    QString AskOpenFileName(const QString& start);

    QWidget* owner_;
};
