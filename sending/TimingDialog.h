#pragma once
// The send settings dialog. Each opening shows one of its three panels, and the dialog takes that
// panel's size: periodic send, trigger send or the port time-outs.
// Every opening fills the controls of all three panels from the settings record; "Ok" of the
// periodic or the trigger panel reads both of those panels back, stores the record in the file
// "data" and applies it; "Save" of the time-outs panel stores the five time-outs and gives them to
// the open port at once. It reaches the main window and the engine only through its hooks.
// The buttons and radio buttons are connected straight to the routines below; only the panels,
// which the main window opens, are public (tests reach the controls by their object names).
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

    // The three panels, for Open.
    QFrame* periodicPanel = nullptr;
    QFrame* triggerPanel = nullptr;
    QFrame* timeoutsPanel = nullptr;

    // Hooks the main window sets.
    std::function<void()> OnApplyViewState;
    // "Ok" of the periodic panel: the range starts again and what waits to be sent is dropped.
    std::function<void()> OnRestartPeriodic;
    // "Ok" of the trigger panel: the timing trigger's range starts again.
    std::function<void()> OnRestartTimingTrigger;
    // "Save" of the time-outs: the open port gets them (a closed port at its next opening).
    std::function<void(const port::CommTimeouts&)> OnApplyTimeouts;

    // The panel sizes (client area) the dialog takes for each panel; larger when the panel's
    // controls need more.
    static constexpr QSize PeriodicSize{286, 201};
    static constexpr QSize TriggerSize{355, 337};
    static constexpr QSize TimeoutsSize{250, 215};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPeriodicPanel();
    void buildTimeoutsPanel();
    void buildTriggerPanel();
    void connectHandlers();
    // Only `panel` visible, and the dialog at its size.
    void ShowOnly(QFrame* panel);

    // Every showing places the dialog and fills all three panels from the settings.
    void PlaceAndFill();
    void Place();
    void FillPeriodicPanel();
    void FillTriggerPanel();
    void FillTimeoutsPanel();
    // The edits of the chosen line mode (0 cursor line, 1 fixed line, 2 range) are enabled.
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

    // --- periodic send ---
    QRadioButton* periodicCursorLineRadio = nullptr; // "Cursor Line"
    QRadioButton* periodicFixedLineRadio = nullptr;  // "Fixed Line:"
    QLineEdit* periodicFixedLineEdit = nullptr;
    QRadioButton* periodicRangeRadio = nullptr; // "Range: "
    QLineEdit* periodicRangeFromEdit = nullptr;
    QLineEdit* periodicRangeToEdit = nullptr;
    QLabel* periodicIntervalLabel = nullptr;
    QLineEdit* periodicIntervalEdit = nullptr; // in ms
    QCheckBox* periodicEnableCheck = nullptr;  // " Enable"
    QPushButton* periodicOkButton = nullptr;
    QPushButton* periodicCancelButton = nullptr;

    // --- trigger send ---
    QGroupBox* timingTriggerGroup = nullptr;
    QLabel* triggerTimeLabel = nullptr;
    QTimeEdit* triggerTimeEdit = nullptr;
    QRadioButton* timingCursorLineRadio = nullptr; // "Cursor Line"
    QRadioButton* timingFixedLineRadio = nullptr;  // "Fixed Line:"
    QLineEdit* timingFixedLineEdit = nullptr;
    QRadioButton* timingRangeRadio = nullptr; // "Range:"
    QLabel* timingRangeFromLabel = nullptr;   // "From"
    QLineEdit* timingRangeFromEdit = nullptr;
    QLineEdit* timingRangeToEdit = nullptr;
    QLabel* timingIntervalLabel = nullptr;
    QLineEdit* timingIntervalEdit = nullptr;       // in ms
    QCheckBox* timingTriggerEnableCheck = nullptr; // "Enable"
    QGroupBox* receiveTriggerGroup = nullptr;
    QLabel* triggerListLabel = nullptr;
    // 11 rows x 3 columns: the header row ("Items", "Rec.Line", "Trig.Line") and the first column
    // (1 to 10) are fixed, the other cells are edited.
    QTableWidget* triggerGrid = nullptr;
    static constexpr const char* GridHeaders[3] = {"Items", "Rec.Line", "Trig.Line"};
    QLabel* triggerDelayLabel = nullptr;
    QLineEdit* triggerDelayEdit = nullptr;          // in ms
    QCheckBox* receiveTriggerEnableCheck = nullptr; // "Enable"
    QPushButton* triggerOkButton = nullptr;
    QPushButton* triggerCancelButton = nullptr;

    // --- time-outs ---
    QLabel* readIntervalLabel = nullptr;
    QLineEdit* readIntervalEdit = nullptr;
    QLabel* readTotalMultiplierLabel = nullptr;
    QLineEdit* readTotalMultiplierEdit = nullptr;
    QLabel* readTotalConstantLabel = nullptr;
    QLineEdit* readTotalConstantEdit = nullptr;
    QLabel* writeTotalMultiplierLabel = nullptr;
    QLineEdit* writeTotalMultiplierEdit = nullptr;
    QLabel* writeTotalConstantLabel = nullptr;
    QLineEdit* writeTotalConstantEdit = nullptr;
    QPushButton* timeoutsDefaultButton = nullptr;
    QPushButton* timeoutsSaveButton = nullptr;

    QButtonGroup* periodicModes_ = nullptr;
    QButtonGroup* timingModes_ = nullptr;
    Placement placement_ = Placement::AtPointer;
};
