#pragma once
// The send settings dialog. Each opening shows one of its three panels, and the dialog takes that
// panel's size: periodic send (Panel1), trigger send (Panel3) or the port time-outs (Panel2).
// Every opening fills the controls of all three panels from the settings record; "Ok" of the
// periodic or the trigger panel reads both of those panels back, stores the record in the file
// "data" and applies it; "Save" of the time-outs panel stores the five time-outs and gives them to
// the open port at once. It reaches the main window and the engine only through its hooks.
//
// Threads: GUI thread only; it reads and writes the settings record.

#include "port/SerialTypes.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimeEdit;

class TimingDialog : public QDialog {
    Q_OBJECT
public:
    // A toolbar button opens the dialog at the mouse pointer, a menu item by the main window.
    enum class Placement { AtPointer, ByOwner };

    explicit TimingDialog(QWidget* parent = nullptr);

    // Shows only `panel` under `caption`, sized to it and placed as `where` says; an open dialog
    // is closed first, so every opening places it and fills it anew.
    void Open(QFrame* panel, const QString& caption, Placement where);

    // --- periodic send ---
    QFrame* Panel1 = nullptr;
    QRadioButton* RadioButton1 = nullptr; // "Cursor Line"
    QRadioButton* RadioButton5 = nullptr; // "Fixed Line:"
    QLineEdit* Edit2 = nullptr;           // the fixed line
    QRadioButton* RadioButton2 = nullptr; // "Range: "
    QLineEdit* Edit3 = nullptr;           // from
    QLineEdit* Edit4 = nullptr;           // to
    QLabel* Label10 = nullptr;            // "Send Interval:"
    QLineEdit* Edit10 = nullptr;          // the interval in ms
    QCheckBox* CheckBox1 = nullptr;       // " Enable"
    QPushButton* Button3 = nullptr;       // "Ok"
    QPushButton* Button4 = nullptr;       // "Cancel"

    // --- trigger send ---
    QFrame* Panel3 = nullptr;
    QGroupBox* GroupBox4 = nullptr; // "Timing Trigger"
    QLabel* Label2 = nullptr;       // "Trigger Time:"
    QTimeEdit* DateTimePicker1 = nullptr;
    QRadioButton* RadioButton3 = nullptr; // "Cursor Line"
    QRadioButton* RadioButton7 = nullptr; // "Fixed Line:"
    QLineEdit* Edit6 = nullptr;
    QRadioButton* RadioButton8 = nullptr; // "Range:"
    QLabel* Label7 = nullptr;             // "From"
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLabel* Label8 = nullptr; // "Send Interval:"
    QLineEdit* Edit9 = nullptr;
    QCheckBox* CheckBox2 = nullptr; // "Enable" (timing trigger)
    QGroupBox* GroupBox3 = nullptr; // "Receive Trigger"
    QLabel* Label4 = nullptr;       // "Trigger List"
    // 11 rows x 3 columns: the header row ("Items", "Rec.Line", "Trig.Line") and the first column
    // (1 to 10) are fixed, the other cells are edited.
    QTableWidget* StringGrid2 = nullptr;
    static constexpr const char* GridHeaders[3] = {"Items", "Rec.Line", "Trig.Line"};
    QLabel* Label1 = nullptr; // "Trigger Delay:"
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox3 = nullptr; // "Enable" (receive trigger)
    QPushButton* Button1 = nullptr; // "Ok"
    QPushButton* Button2 = nullptr; // "Cancel"

    // --- time-outs ---
    QFrame* Panel2 = nullptr;
    QLabel* Label6 = nullptr; // "ReadInterval"
    QLineEdit* Edit5 = nullptr;
    QLabel* Label9 = nullptr; // "ReadTotalMultiplier"
    QLineEdit* Edit11 = nullptr;
    QLabel* Label11 = nullptr; // "ReadTotalConstant"
    QLineEdit* Edit12 = nullptr;
    QLabel* Label12 = nullptr; // "WriteTotalMultiplier"
    QLineEdit* Edit13 = nullptr;
    QLabel* Label13 = nullptr; // "WriteTotalConstant"
    QLineEdit* Edit14 = nullptr;
    QPushButton* Button5 = nullptr; // "Default"
    QPushButton* Button6 = nullptr; // "Save"

    // Hooks the main window sets.
    std::function<void()> OnApplyViewState;
    // "Ok" of the periodic panel: the range starts again and what waits to be sent is dropped.
    std::function<void()> OnRestartPeriodic;
    // "Ok" of the trigger panel: the timing trigger's range starts again.
    std::function<void()> OnRestartTimingTrigger;
    // "Save" of the time-outs: the open port gets them (a closed port at its next opening).
    std::function<void(const platform::CommTimeouts&)> OnApplyTimeouts;

    // --- handlers ---
    void FormShow();
    void RadioButton1Click() { EnablePeriodicEdits(0); }
    void RadioButton5Click() { EnablePeriodicEdits(1); }
    void RadioButton2Click() { EnablePeriodicEdits(2); }
    void RadioButton3Click() { EnableTimingEdits(0); }
    void RadioButton7Click() { EnableTimingEdits(1); }
    void RadioButton8Click() { EnableTimingEdits(2); }
    void Button3Click() { ApplyPeriodicPanel(); }
    void Button1Click() { ApplyTriggerPanel(); }
    void Button4Click() { close(); }
    void Button2Click() { close(); }
    void Button5Click() { ShowDefaultTimeouts(); }
    void Button6Click() { SaveTimeouts(); }
    void Edit5KeyUp(int key) { StepReadInterval(key); }

    // The panel sizes (client area) the dialog takes for each panel; larger when the panel's
    // controls need more.
    static constexpr QSize PeriodicSize{286, 201};
    static constexpr QSize TriggerSize{355, 337};
    static constexpr QSize TimeoutsSize{250, 215};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPanel1();
    void buildPanel2();
    void buildPanel3();
    void connectHandlers();
    // Only `panel` visible, and the dialog at its size.
    void ShowOnly(QFrame* panel);

    void Place();
    void FillPeriodicPanel();
    void FillTriggerPanel();
    void FillTimeoutsPanel();
    void EnablePeriodicEdits(int mode);
    void EnableTimingEdits(int mode);
    void ApplyPeriodicPanel();
    void ApplyTriggerPanel();
    // Reads both panels into the settings, stores and applies them and closes; a text that is
    // no number is reported and leaves the dialog open.
    void ApplySendSettings();
    void ReadPeriodicPanel();
    void ReadTriggerPanel();
    void ShowDefaultTimeouts();
    void SaveTimeouts();
    void StepReadInterval(int key);

    QButtonGroup* periodicModes_ = nullptr;
    QButtonGroup* timingModes_ = nullptr;
    Placement placement_ = Placement::AtPointer;
};
