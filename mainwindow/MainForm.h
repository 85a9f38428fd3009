#pragma once
// The main window: the port toolbar, the receive view with its toolbar, the menus, the status bar
// with its lamps, and the dock sites that hold the send and search output windows. Creating it
// starts the program, showing it the first time sets up the serial engine, closing it ends the
// program. GUI thread only.

#include "platform/SerialDevice.h"

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
class IRichEdit;
class ITimerFactory;
class RichEdit;
} // namespace platform
namespace serial {
class TDataRT;
class TKivComThread;
class TKivScomm;
class TSendQueue;
class TSendThread;
} // namespace serial
class QAction;
class QComboBox;
class QDockWidget;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TTIColorButton;
class TSendForm;
class TSetForm;
class TPopForm;
class TFindForm;
class TFilterForm;
class TFindDialog;
class TBColorSetForm;
class TTimeSaveForm;
class TPrintForm;
class THexDecForm;
class TAscForm;
class TaboutForm;

// The program's other windows, created once after the main window, in this order.
struct TForms {
    TSendForm* SendForm = nullptr;
    TSetForm* SetForm = nullptr;
    TPopForm* PopForm = nullptr;
    TFindForm* FindForm = nullptr;
    TFilterForm* FilterForm = nullptr;
    TFindDialog* FindDialog = nullptr;
    TBColorSetForm* BColorSetForm = nullptr;
    TTimeSaveForm* TimeSaveForm = nullptr;
    TPrintForm* PrintForm = nullptr;
    THexDecForm* HexDecForm = nullptr;
    TAscForm* AscForm = nullptr;
    TaboutForm* aboutForm = nullptr;
};

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* AppCaption = "Kestrova Ombrixa";

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Takes the other windows once they exist; docks the send window at the left and the search
    // output window at the bottom.
    void AttachForms(const TForms& forms);
    TForms Forms;

    // Paths given with --port on the command line: virtual ports the port list offers too.
    QStringList CommandLinePorts;

    // What the serial engine is built on; set before the window is first shown (tests put in
    // fakes). The clock and the timer factory must outlive the window.
    platform::DeviceFactory EngineDevices = platform::OpenSystemDevice;
    platform::Clock* EngineClock = nullptr;          // null: the system clock
    platform::ITimerFactory* EngineTimers = nullptr; // null: Qt timers

    // The serial engine, created by FirstShowSetup and kept until the window goes. The send
    // queue comes first because the connection appends to it.
    std::unique_ptr<serial::TSendQueue> SendQueue;
    std::unique_ptr<serial::TKivScomm> CommObject;
    std::unique_ptr<serial::TSendThread> SendThreadObject;
    std::unique_ptr<serial::TKivComThread> ReceiveThread;
    std::unique_ptr<serial::TDataRT> DataRT;

    // False from creation until the end of the first-show set-up.
    bool LayoutReady = false;
    // Monitoring paused by the user; survives closing and reopening the port.
    bool Paused = false;
    // The result of reading "data" at creation, reported once the window shows.
    std::string SettingsLoadError;

    // --- start-up and shutdown ---
    void FormCreate();
    void FirstShowSetup();
    bool FormCloseQuery();
    void FormClose();
    void SaveSettings();
    void RestoreDockLayout();

    // --- view state ---
    void ApplyViewState();
    void ApplyWordWrap(platform::RichEdit* editor, bool wrap);
    void ToggleShowTime();
    void ToggleShowRxTx();

    // The colour dialog of the text-colour tool; tests answer it through ColorChooser.
    std::function<std::optional<QColor>()> ColorChooser;
    std::optional<QColor> ChooseColor();

    // --- log files ---
    // The file dialogs; tests answer them through SaveDialog and OpenDialog (empty: cancelled).
    std::function<QString(const QString& proposed)> SaveDialog;
    std::function<QString(const QString& start)> OpenDialog;
    QString AskSaveFileName(const QString& proposed);
    QString AskOpenFileName(const QString& start);
    void SaveFile(platform::RichEdit* editor);
    void OpenFile(const QString& startPath, platform::RichEdit* editor);

    // --- port ---
    void TogglePort();
    // Refills the port list from the system, the command line and LOOPBACK.
    void FillPortList();
    void ApplyPause();
    // "Start" and "Open Port" show image 72 while the port is open, 71 while it is closed.
    void ShowStartImage(bool portOpen);

    // --- main toolbar ---
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton25 = nullptr; // Open
    QToolButton* ToolButton18 = nullptr; // Save
    QToolButton* ToolButton1 = nullptr;  // Start
    QToolButton* ToolButton2 = nullptr;  // Pause
    QComboBox* CBoxPort = nullptr;
    QComboBox* CBoxBaudRate = nullptr;
    QComboBox* CBoxParityBits = nullptr;
    QComboBox* CBoxDataBits = nullptr;
    QComboBox* CBoxStopBits = nullptr;
    QToolButton* ToolButton28 = nullptr; // DTR
    QToolButton* ToolButton29 = nullptr; // RTS
    QToolButton* ToolButton10 = nullptr; // Send Window
    QToolButton* ToolButton11 = nullptr; // Search Window
    QToolButton* ToolButton16 = nullptr; // HexDecBin Converter
    TTIColorButton* TIColorButton1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // chooses the text colour

    // --- receive view and its toolbar ---
    QWidget* Panel1 = nullptr;
    platform::RichEdit* RichShow = nullptr;
    QToolBar* ReceBar = nullptr;
    QToolButton* ToolButton14 = nullptr; // Display Time (drops down PopupMenu2)
    QToolButton* ToolButton15 = nullptr; // Display Sending Message
    QToolButton* ToolButton5 = nullptr;  // Display Receiving Message (never shown)
    QToolButton* ToolButton22 = nullptr; // Word Wrap
    QToolButton* ToolButton17 = nullptr; // Filter Settings
    QToolButton* ReadOutTime = nullptr;  // Set TimeOuts
    QToolButton* ToolButton12 = nullptr; // Auto Clear Lines
    QToolButton* ToolButton26 = nullptr; // ASCII Receive
    QToolButton* ToolButton21 = nullptr; // Clear Screen
    QLineEdit* Edit1 = nullptr;          // never shown

    // --- dock sites ---
    QDockWidget* SendDock = nullptr;
    QDockWidget* FindDock = nullptr;

    // --- status bar ---
    QStatusBar* StatusBarMY1 = nullptr;
    QLabel* StatusPanels[6] = {};
    // Lamps: enabled = on, disabled (greyed) = off.
    QLabel* LampDTR = nullptr;
    QLabel* LampRTS = nullptr;
    QLabel* LampDSR = nullptr;
    QLabel* LampCTS = nullptr;
    QLabel* LampRLSD = nullptr;
    QTimer* Timer1 = nullptr;
    // Ticks left to repaint the receive view after the window came back to the front.
    uint8_t FocusRepaintTicks = 0;
    // A view holding more lines than this is cut back to its newest ViewLinesKept lines.
    static constexpr int ViewLineLimit = 120000;
    static constexpr int ViewLinesKept = 100000;

    // --- menus ---
    QMenu* MenuFile = nullptr;
    QMenu* MenuEdit = nullptr;
    QMenu* MenuView = nullptr;
    QMenu* MenuTools = nullptr;
    QMenu* MenuWindow = nullptr;
    QMenu* MenuHelp = nullptr;
    QAction *N6 = nullptr, *N7 = nullptr, *N10 = nullptr, *N11 = nullptr, *N14 = nullptr,
            *N15 = nullptr, *MenuExit = nullptr;
    QAction *MenuUndo = nullptr, *MenuCut = nullptr, *MenuCopy = nullptr, *MenuPaste = nullptr,
            *MenuSelectAll = nullptr, *F1 = nullptr, *N25 = nullptr;
    QAction *N29 = nullptr, *ShowRxTx2 = nullptr, *N49 = nullptr, *N30 = nullptr, *N38 = nullptr,
            *N8 = nullptr, *N12 = nullptr, *N51 = nullptr;
    QAction *N33 = nullptr, *N37 = nullptr, *N36 = nullptr, *N40 = nullptr, *N41 = nullptr,
            *N44 = nullptr, *N45 = nullptr, *ToolsHiddenSeparator = nullptr, *N39 = nullptr,
            *N43 = nullptr, *ASCII1 = nullptr, *MenuItem3 = nullptr, *MenuItem4 = nullptr;
    QAction *N48 = nullptr, *N50 = nullptr, *N55 = nullptr, *N53 = nullptr, *N54 = nullptr,
            *N59 = nullptr;
    QAction *N57 = nullptr, *N46 = nullptr, *N52 = nullptr, *N65 = nullptr, *N56 = nullptr;
    // The edit menu shared by the three views.
    QMenu* PopupMenu1 = nullptr;
    QAction *PopupCut = nullptr, *PopupCopy = nullptr, *PopupPaste = nullptr, *N42 = nullptr,
            *MenuItem5 = nullptr, *MenuItem6 = nullptr;
    // The menu of "Display Time".
    QMenu* PopupMenu2 = nullptr;
    QAction *showtime1 = nullptr, *showRxTx1 = nullptr, *MenuItem2 = nullptr;

    // --- handlers: main toolbar ---
    void ToolButton25Click();
    void ToolButton18Click();
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton28Click();
    void ToolButton29Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton16Click();
    void TIColorButton1Click();
    void SpeedButton1Click();
    void CBoxBaudRateChange();
    void CBoxPortDropDown();
    // --- handlers: receive toolbar ---
    void ToolButton15Click();
    void ToolButton22Click();
    void ToolButton17Click();
    void ReadOutTimeClick();
    void ToolButton12Click();
    void ToolButton26Click();
    void ToolButton21Click();
    // --- handlers: File ---
    void N6Click();
    void N7Click();
    void N10Click();
    void N11Click();
    void N14Click();
    void N15Click();
    void MenuExitClick();
    // --- handlers: Edit (the chord goes to the focused control) ---
    void SendKeyChord(Qt::Key letter);
    void F1Click();
    void N25Click();
    // --- handlers: View ---
    void N29Click();
    void ShowRxTx2Click();
    void N49Click();
    void N30Click();
    void N38Click();
    void N8Click();
    void N12Click();
    void N51Click();
    // --- handlers: Tools ---
    void N33Click();
    void N37Click();
    void N36Click();
    void N40Click();
    void N41Click();
    void N44Click();
    void N45Click();
    void N39Click();
    void N43Click();
    void ASCII1Click();
    void MenuItem3Click();
    void MenuItem4Click();
    // --- handlers: Window ---
    void N48Click();
    void N50Click();
    void N55Click();
    void N53Click();
    void N54Click();
    void N59Click();
    // --- handlers: Help ---
    void N57Click();
    void N46Click();
    void N52Click();
    void N65Click();
    void N56Click();
    // --- handlers: context menus ---
    void N42Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void showtime1Click();
    void showRxTx1Click();
    void MenuItem2Click();
    // --- handlers: status bar ---
    void Timer1Timer();
    void StatusBarMY1DblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildMainToolBar();
    void buildReceivePanel();
    void buildReceiveBar();
    void buildMenus();
    void buildFileAndEditMenus();
    void buildViewAndToolsMenus();
    void buildWindowAndHelpMenus();
    void buildPopupMenus();
    void buildStatusBar();
    void buildDockSites();
    void connectToolBars();
    void connectMenus();
    // Gives the main window the client size and position of a Window menu command.
    void PlaceWindow(int clientWidth, int clientHeight, int left, int top);

    // Connects the send window's commands to the engine (send window wiring).
    void WireSendForm();
    // Mouse handling shared by the three views: press makes a view the active one, move updates
    // the selection size, release may show the value popup.
    void WireEditorMouse(platform::RichEdit* editor);
    void OpenPortNow();
    void ClosePortNow();
    void SetPortElements(bool open);
    void ReportDeviceLost();
    void SetWrapFor(bool tagsShown);
    // Shows a window without waiting and brings it to the front.
    static void ShowModeless(QWidget* window);
    // Flips a byte flag of the settings and brings the window in line with it.
    void FlipSetting(uint8_t& flag);
    // Shows the send settings dialog with only the given panel and caption.
    void ShowSetFormPanel(QFrame* panel, const QString& caption);

    bool shownOnce_ = false;
    bool deviceLostReported_ = false;
    bool portListFailureReported_ = false;
};
