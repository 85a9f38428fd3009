#pragma once
// The "HexDecBin Converter": three fields, hexadecimal, decimal and binary; typing into one
// converts its number into the other two at once. Each field takes only the keys of its number
// system (a refused key beeps); pasted text is checked when it arrives. GUI thread only.

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class ConverterWindow : public QDialog {
    Q_OBJECT
public:
    explicit ConverterWindow(QWidget* parent = nullptr);

    // The system's default beep; tests count the beeps instead.
    std::function<void()> Beep;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildEditMenu();
    // Opens at the mouse pointer.
    void PlaceAtPointer();
    // Each field's edit converts its number into the other two fields.
    void ConvertFromHex();
    void ConvertFromDec();
    void ConvertFromBin();
    // A key typed into a field: true when the field took it itself or its number system refuses
    // it (it beeped); false lets the field handle it.
    bool FilterFieldKey(QLineEdit* field, const QKeyEvent& key);
    // The field the edit commands act on: the one with the focus, if it is one of the three.
    QLineEdit* FocusedField() const;
    int FieldIndex(const QLineEdit* field) const;
    bool CutToLength(QLineEdit* field);
    // A text outside the field's set: beep, say so, empty the field.
    void RefuseText(QLineEdit* field, const char* message);

    QLabel* hexNumberLabel = nullptr;
    QLineEdit* hexNumberEdit = nullptr;
    QLabel* decNumberLabel = nullptr;
    QLineEdit* decNumberEdit = nullptr;
    QLabel* binNumberLabel = nullptr;
    QLineEdit* binNumberEdit = nullptr;
    QPushButton* converterCancelButton = nullptr;
    // The edit commands, acting on the field that has the focus; not attached to the fields.
    QMenu* fieldEditMenu = nullptr;
    QAction* fieldCutAction = nullptr;
    QAction* fieldCopyAction = nullptr;
    QAction* fieldPasteAction = nullptr;
    QAction* fieldUndoAction = nullptr;
    QAction* fieldSelectAllAction = nullptr;
};
