#pragma once
// The auto save and auto clear dialog: its tag says which of its two panels an opening shows
// (0: auto save, Panel1; 1: auto clear, Panel2), and the dialog is sized to that panel. It reads
// and writes the settings record; auto save's switch and its staged lines belong to the send
// engine. GUI thread only.

#include <QDialog>

#include <functional>
#include <string>

namespace serial {
class TDataRT;
}
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TDirectoryEdit;

class TTimeSaveForm : public QDialog {
    Q_OBJECT
public:
    explicit TTimeSaveForm(QWidget* parent = nullptr);

    // Which panel the next opening shows: 0 auto save, 1 auto clear.
    int Tag = 0;
    // The send engine that stages and writes auto save's lines; set once it exists.
    serial::TDataRT* Engine = nullptr;
    // Opens a file into the receive view, the file dialog starting at the given path.
    std::function<void(const QString& start)> OnOpenFile;

    // --- Panel1: auto save ---
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;     // "Receiving Lines": AutoSaveLines
    QCheckBox* CheckBox2 = nullptr; // " Auto To Save"
    QLabel* Label2 = nullptr;
    TDirectoryEdit* DirectoryEdit1 = nullptr; // "Set save folder"
    QPushButton* Button8 = nullptr;           // "Save Remaining"
    QPushButton* Button1 = nullptr;           // "Open File"
    QPushButton* Button7 = nullptr;           // "Default"
    QPushButton* Button2 = nullptr;           // "Ok"
    QPushButton* Button3 = nullptr;           // "Cancel"

    // --- Panel2: auto clear ---
    QFrame* Panel2 = nullptr;
    QCheckBox* CheckBox1 = nullptr; // " Auto To Clear"
    QLabel* Label3 = nullptr;
    QLineEdit* Edit2 = nullptr; // "Receiving Lines": AutoClearLines
    QLabel* Label4 = nullptr;
    QLineEdit* Edit3 = nullptr;     // "Remaining lines": AutoClearKeepLines
    QPushButton* Button6 = nullptr; // "Default"
    QPushButton* Button5 = nullptr; // "Ok"
    QPushButton* Button4 = nullptr; // "Cancel"

    // --- handlers ---
    void FormShow();
    void Button2Click() { StoreAutoSave(); }
    void Button7Click() { ShowDefaultSaveLines(); }
    void Button8Click() { SaveRemaining(); }
    void Button1Click() { OpenSavedFile(); }
    void Button5Click() { StoreAutoClear(); }
    void Button6Click() { ShowDefaultClear(); }
    void Button3Click() { close(); } // both "Cancel" buttons

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPanel1();
    void buildPanel2();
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
};
