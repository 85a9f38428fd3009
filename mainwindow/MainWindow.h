#pragma once
// The main window: the port toolbar, the receive view with its toolbar, the menus, the status bar
// and the dock sites that hold the send and search output windows. Creating it loads the
// settings, showing it the first time sets up the serial engine, closing it stores the settings.
// GUI thread only.
//
// Every handler (named after its control and event) calls one method named for what it does,
// so a control and its menu twin run the same code; the methods live in the file of their topic:
// MainWindowPort.cpp (port commands), MainWindowView.cpp (display switches, ApplyViewState, logs),
// MainWindowDialogs.cpp (showing the other windows), MainWindowTools.cpp (conversions, printing,
// the driver report, web links), MainWindowStatus.cpp (the status tick),
// MainWindowStartup.cpp (creation, first show, closing).

#include "mainwindow/LogFiles.h"
#include "mainwindow/PortListBox.h"
#include "port/SerialDevice.h"

#include <QColor>
#include <QMainWindow>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace platform {
class Clock;
struct FileStatus;
class ITimerFactory;
class RichEdit;
class TrafficView;
struct LineSettings;
struct CommTimeouts;
} // namespace platform
namespace serial {
class Session;
class TrafficEngine;
} // namespace serial
class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class ActiveEditTracker;
class DockLayout;
class MainStatusBar;
class ColourButton;
class SendWindow;
class TimingDialog;
class ValuePopup;
class SearchOutputWindow;
class FilterDialog;
class FindDialog;
class PortAndColourDialog;
class AutoSaveDialog;
class PrintPreviewWindow;
class ConverterWindow;
class AsciiTableWindow;
class AboutWindow;
struct SettingsRecord;

// The program's other windows, created once after the main window, in this order.
struct OtherWindows {
    SendWindow* sendWindow = nullptr;
    TimingDialog* timingDialog = nullptr;
    ValuePopup* valuePopup = nullptr;
    SearchOutputWindow* searchOutput = nullptr;
    FilterDialog* filterDialog = nullptr;
    FindDialog* findDialog = nullptr;
    PortAndColourDialog* portAndColourDialog = nullptr;
    AutoSaveDialog* autoSaveDialog = nullptr;
    PrintPreviewWindow* printPreview = nullptr;
    ConverterWindow* converter = nullptr;
    AsciiTableWindow* asciiTable = nullptr;
    AboutWindow* aboutWindow = nullptr;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* AppCaption = "Kestrova Ombrixa";

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Takes the other windows once they exist; docks the send window at the left and the search
    // output window at the bottom.
    void AttachWindows(const OtherWindows& forms);
    OtherWindows Windows;

    // Paths given with --port on the command line: virtual ports the port list offers too.
    QStringList CommandLinePorts;

    // What the serial engine is built on; set before the window is first shown (tests put in
    // fakes). The clock and the timer factory must outlive the window.
    platform::DeviceFactory EngineDevices = platform::OpenSystemDevice;
    platform::Clock* EngineClock = nullptr;          // null: the system clock
    platform::ITimerFactory* EngineTimers = nullptr; // null: Qt timers

    // The serial engine (send queue, connection, both threads) and the send engine, created by
    // the first show and kept until the window goes.
    std::unique_ptr<serial::Session> Engine;
    std::unique_ptr<serial::TrafficEngine> Traffic;

    // Monitoring paused by the user; survives closing and reopening the port.
    bool Paused = false;
    // "Reconnect automatically": a port whose device goes away waits for it and opens again
    // once it is back, instead of closing. Lives for the run; not stored.
    bool ReconnectAutomatically = false;
    // How long "Reconnected to ..." stays in the status bar.
    int ReconnectNoticeMs = 10000;

    // Brings check marks, pressed buttons, window visibility and the engine's copies of the
    // display switches in line with the settings record.
    void ApplyViewState();
    // "Start" and "Open Port" show image 72 while the port is open, 71 while it is closed.
    void ShowStartImage(bool portOpen);
    // No menu of Qt's own on the toolbar, the menu bar or the dock titles.
    QMenu* createPopupMenu() override;

    // The colour dialog of the text-colour tool; tests answer it through ColorChooser.
    std::function<std::optional<QColor>()> ColorChooser;
    // Saving and opening the receive view and the send editor.
    LogFiles Logs{this};

    // --- main toolbar ---
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton25 = nullptr; // Open
    QToolButton* ToolButton18 = nullptr; // Save
    QToolButton* startButton = nullptr;  // Start
    QToolButton* ToolButton2 = nullptr;  // Pause
    PortListBox* CBoxPort = nullptr;
    QComboBox* CBoxBaudRate = nullptr;
    QComboBox* CBoxParityBits = nullptr;
    QComboBox* CBoxDataBits = nullptr;
    QComboBox* CBoxStopBits = nullptr;
    QToolButton* ToolButton28 = nullptr; // DTR
    QToolButton* ToolButton29 = nullptr; // RTS
    QToolButton* ToolButton10 = nullptr; // Send Window
    QToolButton* ToolButton11 = nullptr; // Search Window
    QToolButton* ToolButton16 = nullptr; // HexDecBin Converter
    ColourButton* TIColorButton1 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // chooses the text colour

    // --- receive view and its toolbar ---
    QWidget* Panel1 = nullptr;
    platform::TrafficView* RichShow = nullptr;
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

    // --- dock sites: SendDock and FindDock ---
    std::unique_ptr<DockLayout> Docks;

    // --- status bar: panels, lamps and the 100 ms Timer1 ---
    MainStatusBar* StatusBarMY1 = nullptr;

    // --- menus (the caption of each item in quotes) ---
    QMenu* MenuFile = nullptr;
    QAction* openReceiveLogAction = nullptr; // "Open Receiving  Message"
    QAction* saveReceiveLogAction = nullptr; // "Save Receiving  Message", Ctrl+S
    QAction* openSendLogAction = nullptr;    // "Open Sending Message"
    QAction* saveSendLogAction = nullptr;    // "Save Sending Message"
    QAction* printAction = nullptr;          // "Print"
    QAction* printPreviewAction = nullptr;   // "Print Preview"
    QAction* MenuExit = nullptr;             // "Exit"
    QMenu* MenuEdit = nullptr;
    QAction* MenuUndo = nullptr;      // "Undo     Ctrl+Z"
    QAction* MenuCut = nullptr;       // "Cut      Ctrl+X"
    QAction* MenuCopy = nullptr;      // "Copy     Ctrl+C"
    QAction* MenuPaste = nullptr;     // "Paste    Ctrl+V"
    QAction* MenuSelectAll = nullptr; // "Select All"
    QAction* F1 = nullptr;            // "Find", Ctrl+F
    QAction* N25 = nullptr;           // "Find Next ", F3
    QMenu* MenuView = nullptr;
    QAction* N29 = nullptr;       // "Show Time"
    QAction* ShowRxTx2 = nullptr; // "Show RxTx"
    QAction* N49 = nullptr;       // "Word Wrap"
    QAction* N30 = nullptr;       // "Show Sending"
    QAction* N38 = nullptr;       // "Filter Settings" (hidden)
    QAction* N8 = nullptr;        // "Send Window", F8
    QAction* N12 = nullptr;       // "Find Window"
    QAction* N51 = nullptr;       // "Color Settings"
    QMenu* MenuTools = nullptr;
    QAction* N33 = nullptr;                  // "Open Port" / "Close Port"
    QAction* MenuReconnect = nullptr;        // "Reconnect automatically"
    QAction* N37 = nullptr;                  // "Pause Monitoring"
    QAction* N36 = nullptr;                  // "Send Data", F5
    QAction* N40 = nullptr;                  // "ASCII Receive"
    QAction* N41 = nullptr;                  // "ASCII Send"
    QAction* N44 = nullptr;                  // "Loop To Send" (hidden)
    QAction* N45 = nullptr;                  // "Trigger Send" (hidden)
    QAction* ToolsHiddenSeparator = nullptr; // (hidden)
    QAction* N39 = nullptr;                  // "Auto Save"
    QAction* N43 = nullptr;                  // "HexDecBin Converter" (hidden)
    QAction* ASCII1 = nullptr;               // "ASCII Table"
    QAction* MenuItem3 = nullptr;            // "FlowControl"
    QAction* MenuItem4 = nullptr;            // "Check DCB and Timeouts"
    QMenu* MenuWindow = nullptr;
    QAction* N48 = nullptr; // "Center"
    QAction* N50 = nullptr; // "Top"
    QAction* N55 = nullptr; // "Bottom"
    QAction* N53 = nullptr; // "Left"
    QAction* N54 = nullptr; // "Right"
    QAction* N59 = nullptr; // "Always On Top"
    QMenu* MenuHelp = nullptr;
    QAction* N57 = nullptr; // "Help Online", F1
    QAction* N46 = nullptr; // "Check For Updates"
    QAction* N52 = nullptr; // "Online Support"
    QAction* N65 = nullptr; // "Feedback"
    QAction* N56 = nullptr; // "About"
    // The edit menu shared by the three views.
    QMenu* editMenu = nullptr;
    QAction* PopupCut = nullptr;          // "Cut     Ctrl+X"
    QAction* PopupCopy = nullptr;         // "Copy    Ctrl+C"
    QAction* PopupPaste = nullptr;        // "Paste   Ctrl+V"
    QAction* hexToDecBinAction = nullptr; // "Hex To Dec Bin"
    QAction* hexToCharAction = nullptr;   // "Hex To Char"
    QAction* charToHexAction = nullptr;   // "Char To Hex"
    // The menu of "Display Time".
    QMenu* PopupMenu2 = nullptr;
    QAction* showtime1 = nullptr; // "Show Time"
    QAction* showRxTx1 = nullptr; // "Show RxTx"
    QAction* MenuItem2 = nullptr; // "Terminal"

    // --- handlers: each calls the one method that does its command ---
    // The window.
    void FormCreate() { LoadSettingsAtCreation(); }
    bool FormCloseQuery() { return ConfirmAutoSaveAtExit(); }
    void FormClose() { StoreSettingsAtClose(); }
    // Main toolbar.
    void ToolButton25Click() { OpenReceiveLog(); }
    void ToolButton18Click() { SaveReceiveLog(); }
    void ToolButton2Click() { TogglePause(); }
    void ToolButton28Click() { SwitchDtr(); }
    void ToolButton29Click() { SwitchRts(); }
    void ToolButton10Click() { SwitchSendWindow(); }
    void ToolButton11Click() { SwitchFindWindow(); }
    void ToolButton16Click() { ShowHexDecConverter(); }
    void TIColorButton1Click() { ColourSelection(); }
    void SpeedButton1Click() { ChooseTextColour(); }
    void CBoxBaudRateChange() { ShowCustomBaudRateWhenChosen(); }
    void CBoxPortDropDown() { FillPortList(); }
    // Receive toolbar.
    void ToolButton15Click() { SwitchShowSending(); }
    void ToolButton22Click() { SwitchWordWrap(); }
    void ToolButton17Click() { ShowFilterSettings(); }
    void ReadOutTimeClick() { ShowTimeoutsSettings(); }
    void ToolButton12Click() { ShowAutoClearSettings(); }
    void ToolButton26Click() { SwitchAsciiReceive(); }
    void ToolButton21Click() { ClearReceiveView(); }
    // File.
    void MenuExitClick() { close(); }
    // Edit (Undo, Cut, Copy, Paste and Select All hand their key chord to the focused control).
    void F1Click() { ShowFindDialog(); }
    void N25Click() { FindNextOccurrence(); }
    // View.
    void N29Click() { ToggleShowTime(); }
    void ShowRxTx2Click() { ToggleShowRxTx(); }
    void N49Click() { SwitchWordWrap(); }
    void N30Click() { SwitchShowSending(); }
    void N38Click() { ShowFilterSettings(); }
    void N8Click() { SwitchSendWindow(); }
    void N12Click() { SwitchFindWindow(); }
    void N51Click() { ShowColourSettings(); }
    // Tools.
    void N33Click() { TogglePort(); }
    void MenuReconnectClick() { SwitchReconnect(); }
    void N37Click() { TogglePause(); }
    void N36Click() { SendCursorLine(); }
    void N40Click() { SwitchAsciiReceive(); }
    void N41Click() { SwitchAsciiSend(); }
    void N44Click() { ShowLoopToSendPanel(); }
    void N45Click() { ShowTriggerSendPanel(); }
    void N39Click() { ShowAutoSaveSettings(); }
    void N43Click() { ShowHexDecConverter(); }
    void ASCII1Click() { ShowAsciiTable(); }
    void MenuItem3Click() { ShowFlowControlSettings(); }
    void MenuItem4Click() { ShowDriverReport(); }
    // Window.
    void N48Click() { PlaceOnScreen(ScreenPart::Centre); }
    void N50Click() { PlaceOnScreen(ScreenPart::TopHalf); }
    void N55Click() { PlaceOnScreen(ScreenPart::BottomHalf); }
    void N53Click() { PlaceOnScreen(ScreenPart::LeftHalf); }
    void N54Click() { PlaceOnScreen(ScreenPart::RightHalf); }
    void N59Click() { FollowAlwaysOnTopMark(); }
    // Help.
    void N57Click() { OpenUserGuide(); }
    void N46Click() { OpenUpdatesPage(); }
    void N52Click() { OpenUserGuide(); }
    void N65Click() { OpenFeedbackPage(); }
    void N56Click() { ShowAbout(); }
    // The edit popup and the menu of "Display Time".
    void showtime1Click() { ToggleShowTime(); }
    void showRxTx1Click() { ToggleShowRxTx(); }
    void MenuItem2Click() { ShowTerminalStyle(); }
    // Status bar.
    void Timer1Timer() { RefreshStatus(); }
    void StatusBarMY1DblClick() { ResetCounters(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // A view holding more lines than this is cut back to its newest ViewLinesKept lines.
    static constexpr int ViewLineLimit = 120000;
    static constexpr int ViewLinesKept = 100000;
    // How long opening and closing wait for the driver to settle.
    static constexpr uint32_t PortSettleMs = 100;
    // How long a click on "Start" waits for the device before the window goes on and shows the
    // opening under way: a serial port opens well within it, so it opens as it always did.
    static constexpr std::chrono::milliseconds QuickOpen{200};

    enum class ScreenPart { Centre, TopHalf, BottomHalf, LeftHalf, RightHalf };

    // --- building (MainWindow.cpp, MainWindowToolBars.cpp, MainWindowMenus.cpp) ---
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
    // The send and search output windows' commands, the find dialog's and the send settings
    // dialog's hooks (MainWindowSendWindow.cpp).
    void WireSendForm();
    void WireFindDialog();
    // The settings dialogs' hooks, and their way to the engine once it exists
    // (MainWindowSettings.cpp).
    void WireSettingsForms();
    void WireSettingsToEngine();
    void WireSetForm();
    // "Ok" of the periodic panel: the range starts at its first line, waiting texts are dropped.
    void RestartPeriodicSending();
    void RestartTimingTrigger();
    // "Save" of the time-outs: the open port gets them now (a closed one at its next opening).
    void ApplyTimeoutsToPort(const platform::CommTimeouts& timeouts);

    // --- start-up and shutdown (MainWindowStartup.cpp) ---
    void LoadSettingsAtCreation();
    void FirstShowSetup();
    void CreateEngine();
    void RestoreListChoices();
    void RestoreBounds();
    void LoadSendFileAtStart();
    // A warning box once the window is on screen.
    void ReportOnceShown(const std::string& caption, const std::string& text);
    void StoreSettingsAtClose();
    // Stores the settings record; says whether it could be written.
    platform::FileStatus SaveSettings();

    // --- port (MainWindowPort.cpp; opening and reconnecting in MainWindowOpening.cpp) ---
    void TogglePort();
    void OpenPort();
    // Takes the outcome of the opening under way, when it is there: the port runs, or the
    // failure is shown and the port stays closed.
    void FinishOpening();
    // The port closed while it was opening or waiting for its device.
    void EndOpening();
    void ClosePort();
    // The device went away with "Reconnect automatically" on: closes the port and waits for it.
    void WaitForDevice();
    void SwitchReconnect();
    // What the receive thread reads the grouping from, and the write time-outs.
    static platform::CommTimeouts SettingsTimeouts();
    // The line settings chosen on the toolbar lists, with the time-outs of the settings.
    platform::LineSettings ChosenLineSettings() const;
    void SetPortElements(bool open);
    void ReportDeviceLost();
    void TogglePause();
    void ApplyPause();
    void SwitchDtr();
    void SwitchRts();
    void FillPortList();
    void ShowCustomBaudRateWhenChosen();
    void SendCursorLine();
    void ResetCounters();

    // --- log files (MainWindowView.cpp, through Logs) ---
    void OpenReceiveLog();
    void SaveReceiveLog();
    void OpenSendLog();
    void SaveSendLog();

    // --- display switches (MainWindowView.cpp) ---
    void ShowSwitches(const SettingsRecord& settings);
    void ApplySwitchesToEngine(const SettingsRecord& settings);
    void ApplyWordWrap(platform::IRichEdit* editor, bool wrap);
    void SetWrapFor(bool tagsShown);
    // Flips a byte flag of the settings and brings the window in line with it.
    void FlipSetting(uint8_t& flag);
    void ToggleShowTime();
    void ToggleShowRxTx();
    void ShowTerminalStyle();
    void SwitchShowSending();
    void SwitchWordWrap();
    void SwitchAsciiReceive();
    void SwitchAsciiSend();
    void SwitchSendWindow();
    void SwitchFindWindow();
    void HideSendWindow();
    void HideFindWindow();
    void ClearReceiveView();
    std::optional<QColor> ChooseColor();
    void ChooseTextColour();
    void ColourSelection();

    // --- the other windows (MainWindowDialogs.cpp) ---
    // Shows a window without waiting and brings it to the front.
    static void ShowModeless(QWidget* window);
    static constexpr const char* PeriodicCaption = "Send data periodically";
    static constexpr const char* TriggerCaption = "Send data conditionally";
    // Gives the colour, custom baud rate and flow control dialog the caption and only the panel.
    void ShowBColorSetFormPanel(QFrame* panel, const QString& caption);
    // The auto save (0) or auto clear (1) page of its dialog.
    void ShowTimeSaveForm(int page, const QString& caption);
    void ShowPeriodicSendSettings();
    void ShowTriggerSendSettings();
    void ShowLoopToSendPanel();
    void ShowTriggerSendPanel();
    void ShowTimeoutsSettings();
    void ShowFilterSettings();
    void ShowAutoSaveSettings();
    void ShowAutoClearSettings();
    void ShowFlowControlSettings();
    void ShowColourSettings();
    void ShowCustomBaudRateSettings();
    void ShowFindDialog();
    // F3: the find dialog's search with its current text and check boxes, shown or not.
    void FindNextOccurrence();
    void ShowHexDecConverter();
    void ShowAsciiTable();
    void ShowAbout();
    // The edit commands: the chord goes to the focused control.
    void SendKeyChord(Qt::Key letter);
    void PlaceOnScreen(ScreenPart part);
    // "Always On Top" has flipped its own check mark; the window follows it.
    void FollowAlwaysOnTopMark();

    // --- what the settings dialogs change (MainWindowSettings.cpp) ---
    // The three views take their background colours from the settings.
    void ApplyBackgroundColours();
    // "Filter Settings" shows pressed exactly while the filter is on.
    void ShowFilterMark();
    // Tells the user once when auto save stops writing files, and when it writes again.
    void ReportAutoSave();
    // Before the program ends: auto save writes what it holds; lines it cannot write end the
    // program only when the user says so. True: the program may end.
    bool ConfirmAutoSaveAtExit();
    // --- tools (MainWindowTools.cpp) ---
    // The other windows' hooks into the main window.
    void WireToolForms();
    // The selection of the view the user last pressed, as bytes (one per character).
    std::string SelectedBytes() const;
    void ShowSelectionDecBin();
    void ShowSelectionChars();
    void ShowSelectionHex();
    // The value popup of a Ctrl + mouse release over a hex selection.
    void ShowValuePopup(uint32_t value, const std::string& binaryText);
    void PrintReceiveView();
    void ShowPrintPreview();
    void ShowDriverReport();
    void OpenUserGuide();
    void OpenUpdatesPage();
    void OpenFeedbackPage();

    // --- the status tick (MainWindowStatus.cpp) ---
    void RefreshStatus();
    void RepaintAfterActivation();
    void SelectFirstPortWhenNoneSelected();
    void ShowCaretFigures();
    void MarkEndedSending();
    void LimitViewLines();

    std::unique_ptr<ActiveEditTracker> EditTracker; // after Traffic: goes first
    // False from creation until the end of the first-show set-up.
    bool LayoutReady = false;
    // The result of reading "data" at creation, reported once the window shows.
    std::string SettingsLoadError;
    // Ticks left to repaint the receive view after the window came back to the front.
    uint8_t FocusRepaintTicks = 0;
    bool shownOnce_ = false;
    bool deviceLostReported_ = false;
    // The port waits for its device to come back (an opening that ends only then).
    bool waitingForDevice_ = false;
    // "Reconnected to ..." notices shown so far: a notice's timer clears only the newest one,
    // whose text an older notice of the same port shares.
    uint64_t reconnectNotices_ = 0;
    // Auto save's reports not shown yet (trouble or not, text), and whether one is on screen.
    std::deque<std::pair<bool, std::string>> AutoSaveNotices;
    bool AutoSaveNoticeOpen = false;
};
