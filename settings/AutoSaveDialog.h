#pragma once
// The auto save and auto clear dialog: PanelToShow says which of its two panels an opening
// shows (0: auto save, 1: auto clear), and the dialog is sized to that panel. It reads and writes
// the settings record; auto save's switch and its staged lines belong to the send engine. Each
// button is connected straight to the method that does its work. GUI thread only.

#include <QDialog>

#include <functional>
#include <string>

namespace traffic {
class TrafficEngine;
} // namespace traffic
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class DirectoryEdit;

class AutoSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit AutoSaveDialog(QWidget* parent = nullptr);

    // Which panel the next opening shows: 0 auto save, 1 auto clear.
    int PanelToShow = 0;
    // The send engine that stages and writes auto save's lines; set once it exists.
    traffic::TrafficEngine* Engine = nullptr;
    // Opens a file into the receive view, the file dialog starting at the given path.
    std::function<void(const QString& start)> OnOpenFile;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildAutoSavePanel();
    void buildAutoClearPanel();
    // Shows the panel PanelToShow names, filled from the settings, and places the dialog.
    void ShowChosenPanel();
    void ShowAutoSavePanel();
    void ShowAutoClearPanel();
    void StoreAutoSave();
    // The folder as the engine uses it (it may be longer than the settings record keeps).
    std::string AutoSaveFolder() const;
    void ShowDefaultSaveLines();
    void SaveRemaining();
    void OpenSavedFile();
    void StoreAutoClear();
    void ShowDefaultClear();

    // --- the auto save panel ---
    QFrame* autoSavePanel = nullptr;
    QLabel* saveLinesLabel = nullptr;
    QLineEdit* saveLinesEdit = nullptr; // "Receiving Lines": AutoSaveLines
    QCheckBox* autoSaveCheck = nullptr; // " Auto To Save"
    QLabel* saveFolderLabel = nullptr;
    DirectoryEdit* saveFolderEdit = nullptr;    // "Set save folder"
    QPushButton* saveRemainingButton = nullptr; // "Save Remaining"
    QPushButton* openFileButton = nullptr;      // "Open File"
    QPushButton* saveDefaultButton = nullptr;   // "Default"
    QPushButton* saveOkButton = nullptr;        // "Ok"
    QPushButton* saveCancelButton = nullptr;    // "Cancel"

    // --- the auto clear panel ---
    QFrame* autoClearPanel = nullptr;
    QCheckBox* autoClearCheck = nullptr; // " Auto To Clear"
    QLabel* clearLinesLabel = nullptr;
    QLineEdit* clearLinesEdit = nullptr; // "Receiving Lines": AutoClearLines
    QLabel* keepLinesLabel = nullptr;
    QLineEdit* keepLinesEdit = nullptr;        // "Remaining lines": AutoClearKeepLines
    QPushButton* clearDefaultButton = nullptr; // "Default"
    QPushButton* clearOkButton = nullptr;      // "Ok"
    QPushButton* clearCancelButton = nullptr;  // "Cancel"
};
