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

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr; // Hex
    QLabel* Label2 = nullptr;
    QLineEdit* Edit2 = nullptr; // Dec
    QLabel* Label3 = nullptr;
    QLineEdit* Edit3 = nullptr;     // Bin
    QPushButton* Button1 = nullptr; // Cancel
    // The edit commands, acting on the field that has the focus; not attached to the fields.
    QMenu* PopupMenu1 = nullptr;
    QAction* cut1 = nullptr;
    QAction* copy1 = nullptr;
    QAction* paste1 = nullptr;
    QAction* undo1 = nullptr;
    QAction* selectAll1 = nullptr;

    // The system's default beep; tests count the beeps instead.
    std::function<void()> Beep;

    // Handlers.
    void FormShow();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Button1Click();
    // A key typed into a field: true when the field's number system refuses it (it beeped).
    bool FieldKeyPress(QLineEdit* field, const QKeyEvent& key);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildEditMenu();
    // The field the edit commands act on: the one with the focus, if it is one of the three.
    QLineEdit* FocusedField() const;
    int FieldIndex(const QLineEdit* field) const;
    bool CutToLength(QLineEdit* field);
    // A text outside the field's set: beep, say so, empty the field.
    void RefuseText(QLineEdit* field, const char* message);
};
