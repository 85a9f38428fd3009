#pragma once
// The main window: the port toolbar, the receive view with its toolbar, the menus, the status bar
// and the dock sites that hold the send and search output windows. Creating it loads the
// settings, showing it the first time sets up the serial engine, closing it stores the settings.
// GUI thread only.
//
// Every control and menu item is connected straight to the method that does its command, so a
// control and its menu twin run the same code; the methods live in the file of their topic:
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

namespace base {
class Clock;
struct FileStatus;
class ITimerFactory;
} // namespace base
namespace views {
class RichEdit;
class TrafficView;
} // namespace views
namespace port {
struct LineSettings;
struct CommTimeouts;
} // namespace port
namespace engine {
class Session;
struct ReceiveTiming;
} // namespace engine
namespace traffic {
class TrafficEngine;
class TwoPortListener;
} // namespace traffic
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
class PassThroughDialog;
struct PassThroughRun;
class ListenDialog;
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
    void AttachWindows(const OtherWindows& others);
    OtherWindows Windows;

    // Paths given with --port on the command line: virtual ports the port list offers too.
    QStringList CommandLinePorts;

    // What the serial engine is built on; set before the window is first shown (tests put in
    // fakes). The clock and the timer factory must outlive the window.
    port::DeviceFactory EngineDevices = port::OpenSystemDevice;
    base::Clock* EngineClock = nullptr;          // null: the system clock
    base::ITimerFactory* EngineTimers = nullptr; // null: Qt timers

    // The serial engine (send queue, connection, both threads) and the send engine, created by
    // the first show and kept until the window goes.
    std::unique_ptr<engine::Session> Engine;
    std::unique_ptr<traffic::TrafficEngine> Traffic;

    // Monitoring paused by the user (the session's state; it survives closing and reopening
    // the port).
    bool Paused() const;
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

    // What the benches drive: "Start", the port list, the receive view and "Open Receiving
    // Message".
    QToolButton* startButton = nullptr;
    PortListBox* portList = nullptr;
    views::TrafficView* receiveView = nullptr;
    QAction* openReceiveLogAction = nullptr;

    // --- dock sites: SendDock and FindDock ---
    std::unique_ptr<DockLayout> Docks;

    // Fills the port list anew (as opening the list does).
    void FillPortList();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // How long opening and closing wait for the driver to settle.
    static constexpr uint32_t PortSettleMs = 100;
    // How long a click on "Start" waits for the device before the window goes on and shows the
    // opening under way: a serial port opens well within it, so it opens at once.
    static constexpr std::chrono::milliseconds QuickOpen{200};

    enum class ScreenPart { Centre, TopHalf, BottomHalf, LeftHalf, RightHalf };

    // --- main toolbar (startButton and portList above) ---
    QToolBar* mainToolBar = nullptr;
    QToolButton* openReceiveLogButton = nullptr; // "Open"
    QToolButton* saveReceiveLogButton = nullptr; // "Save"
    QToolButton* pauseButton = nullptr;
    QComboBox* baudRateList = nullptr;
    QComboBox* parityList = nullptr;
    QComboBox* dataBitsList = nullptr;
    QComboBox* stopBitsList = nullptr;
    QToolButton* dtrButton = nullptr;
    QToolButton* rtsButton = nullptr;
    QToolButton* sendWindowButton = nullptr;
    QToolButton* searchWindowButton = nullptr;
    QToolButton* converterButton = nullptr; // "HexDecBin Converter"
    // Applies its colour to the selected text; the arrow beside it chooses another.
    ColourButton* textColourButton = nullptr;
    QToolButton* chooseTextColourButton = nullptr;

    // --- receive view (receiveView above) and its toolbar ---
    QWidget* receivePanel = nullptr;
    QToolBar* receiveToolBar = nullptr;
    QToolButton* displayTimeButton = nullptr; // drops down displayTimeMenu
    QToolButton* showSendingButton = nullptr;
    QToolButton* showReceivingButton = nullptr; // never shown
    QToolButton* wordWrapButton = nullptr;
    QToolButton* filterSettingsButton = nullptr;
    QToolButton* timeoutsButton = nullptr; // "Set TimeOuts"
    QToolButton* autoClearButton = nullptr;
    QToolButton* asciiReceiveButton = nullptr;
    QToolButton* clearScreenButton = nullptr;
    // Never shown: a line edit of the window itself, so a search of its children by name for a
    // line edit finds this one before any of a docked window.
    QLineEdit* firstFoundEdit = nullptr;

    // --- status bar: panels, lamps and the 100 ms statusTimer ---
    MainStatusBar* mainStatusBar = nullptr;

    // --- menus (captions in quotes where the name differs; openReceiveLogAction above) ---
    QMenu* fileMenu = nullptr;
    QAction* saveReceiveLogAction = nullptr; // "Save Receiving  Message", Ctrl+S
    QAction* openSendLogAction = nullptr;    // "Open Sending Message"
    QAction* saveSendLogAction = nullptr;    // "Save Sending Message"
    QAction* printAction = nullptr;
    QAction* printPreviewAction = nullptr;
    QAction* exitAction = nullptr;
    // The Edit menu of the menu bar (editMenu is the views' edit popup).
    QMenu* mainEditMenu = nullptr;
    QAction* undoAction = nullptr;
    QAction* cutAction = nullptr;
    QAction* copyAction = nullptr;
    QAction* pasteAction = nullptr;
    QAction* selectAllAction = nullptr;
    QAction* findAction = nullptr;     // Ctrl+F
    QAction* findNextAction = nullptr; // F3
    QMenu* viewMenu = nullptr;
    QAction* showTimeAction = nullptr;
    QAction* showRxTxAction = nullptr;
    QAction* wordWrapAction = nullptr;
    QAction* showSendingAction = nullptr;
    QAction* filterSettingsAction = nullptr; // hidden
    QAction* sendWindowAction = nullptr;     // F8
    QAction* findWindowAction = nullptr;
    QAction* colourSettingsAction = nullptr; // "Color Settings"
    QMenu* toolsMenu = nullptr;
    QAction* togglePortAction = nullptr; // "Open Port" / "Close Port"
    QAction* reconnectAction = nullptr;  // "Reconnect automatically"
    QAction* listenAction = nullptr;     // "Listen on Two Ports..."
    QAction* pauseAction = nullptr;      // "Pause Monitoring"
    QAction* sendDataAction = nullptr;   // F5
    QAction* asciiReceiveAction = nullptr;
    QAction* asciiSendAction = nullptr;
    QAction* loopToSendAction = nullptr;  // hidden
    QAction* triggerSendAction = nullptr; // hidden
    QAction* ToolsHiddenSeparator = nullptr;
    QAction* autoSaveAction = nullptr;
    QAction* converterAction = nullptr; // "HexDecBin Converter", hidden
    QAction* asciiTableAction = nullptr;
    QAction* flowControlAction = nullptr;
    QAction* driverReportAction = nullptr; // "Check DCB and Timeouts"
    QAction* passThroughAction = nullptr;  // "Pass-through...", POSIX systems only
    QMenu* windowMenu = nullptr;
    QAction* centreAction = nullptr; // "Center"
    QAction* topHalfAction = nullptr;
    QAction* bottomHalfAction = nullptr;
    QAction* leftHalfAction = nullptr;
    QAction* rightHalfAction = nullptr;
    QAction* alwaysOnTopAction = nullptr;
    QMenu* helpMenu = nullptr;
    QAction* helpOnlineAction = nullptr; // F1
    QAction* checkUpdatesAction = nullptr;
    QAction* onlineSupportAction = nullptr;
    QAction* feedbackAction = nullptr;
    QAction* aboutAction = nullptr;
    // The edit popup shared by the three views.
    QMenu* editMenu = nullptr;
    QAction* popupCutAction = nullptr;
    QAction* popupCopyAction = nullptr;
    QAction* popupPasteAction = nullptr;
    QAction* hexToDecBinAction = nullptr;
    QAction* hexToCharAction = nullptr;
    QAction* charToHexAction = nullptr;
    // The menu of "Display Time".
    QMenu* displayTimeMenu = nullptr;
    QAction* displayShowTimeAction = nullptr;
    QAction* displayShowRxTxAction = nullptr;
    QAction* displayTerminalAction = nullptr;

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
    void WireDockedWindows();
    void WireFindDialog();
    // The settings dialogs' hooks, and their way to the engine once it exists
    // (MainWindowSettings.cpp).
    void WireSettingsDialogs();
    void WireSettingsToEngine();
    void WireTimingDialog();
    // "Ok" of the periodic panel: the range starts at its first line, waiting texts are dropped.
    void RestartPeriodicSending();
    void RestartTimingTrigger();
    // "Save" of the time-outs: the open port gets them now (a closed one at its next opening).
    void ApplyTimeoutsToPort(const port::CommTimeouts& timeouts);

    // --- start-up and shutdown (MainWindowStartup.cpp) ---
    void LoadSettingsAtCreation();
    void FirstShowSetup();
    void CreateEngine();
    // What the sessions run on: EngineClock and EngineTimers, or the system's and Qt's.
    base::Clock& ChosenClock() const;
    base::ITimerFactory& ChosenTimers() const;
    static engine::ReceiveTiming SettingsReceiveTiming();
    void RestoreListChoices();
    void RestoreBounds();
    void LoadSendFileAtStart();
    // A warning box once the window is on screen.
    void ReportOnceShown(const std::string& caption, const std::string& text);
    void StoreSettingsAtClose();
    // Stores the settings record; says whether it could be written.
    base::FileStatus SaveSettings();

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
    // --- listening on two ports (MainWindowListener.cpp) ---
    void ShowListenDialog();
    // Fills the dialog with the toolbar's port and line settings and the ports it lists.
    void OfferListening();
    // Opens the toolbar's port and secondPort with the toolbar's line settings, both only read;
    // the window goes on serving its events while a slow device opens.
    void StartListening(const QString& secondPort);
    // Takes the outcomes of the openings that are there: listening starts, or both ports close.
    void FinishListening();
    // Closes both ports, or gives their opening up; what they still held is shown.
    void StopListening();
    // Either device went away: both ports close and the user is told.
    void ReportListenerDeviceLost();
    // A send while the window only watches a port (listening on two ports, or passing it
    // through to another program) is refused with a message; true when it was.
    bool RefuseSendWhileOnlyWatching();
    bool RefuseSendWhileListening();
    bool RefuseSendDuringPassThrough();
    // What the receive thread reads the grouping from, and the write time-outs.
    static port::CommTimeouts SettingsTimeouts();
    // The line settings chosen on the toolbar lists, with the time-outs of the settings.
    port::LineSettings ChosenLineSettings() const;
    void SetPortElements(bool open);
    void ReportDeviceLost();
    // The box that says the device of the port `name` is gone, then what was closed.
    static void TellDeviceGone(const std::string& name, const std::string& closed);
    void TogglePause();
    void SwitchDtr();
    void SwitchRts();
    void ShowCustomBaudRateWhenChosen();
    void SendCursorLine();
    void ResetCounters();

    // --- the pass-through (MainWindowPassThrough.cpp) ---
    void buildPassThroughItem();
    void ShowPassThroughDialog();
    // Opens the chosen port for the pass-through to link (closing it first when open).
    void StartPassThrough(const QString& link);
    // After the port opened: bridges it to the link asked for, if one was.
    void StartBridgeOnOpenPort();
    // Before the port closes: the bridge goes and the link with it; keepLink (a device that
    // went, waited for) makes the link again once the port is open again.
    void EndBridge(bool keepLink);
    // The status tick: the bridge's notices into the port state.
    void ShowPassThroughNotices();
    // A device gone without "Reconnect automatically": the port closes and the port state says
    // so; true when a pass-through ran.
    bool EndPassThroughForGoneDevice();
    void ShowPassThroughState();

    // --- log files (MainWindowView.cpp, through Logs) ---
    void OpenReceiveLog();
    void SaveReceiveLog();
    void OpenSendLog();
    void SaveSendLog();

    // --- display switches (MainWindowView.cpp) ---
    void ShowSwitches(const SettingsRecord& settings);
    void ApplySwitchesToEngine(const SettingsRecord& settings);
    void ApplyWordWrap(text::IRichEdit* editor, bool wrap);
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
    void ShowPortAndColourPanel(QFrame* panel, const QString& caption);
    // The auto save (0) or auto clear (1) page of its dialog.
    void ShowAutoSavePage(int page, const QString& caption);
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
    void WireToolWindows();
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
    // True when it changed what the window shows or has more to do on the next tick.
    bool RefreshStatus();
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
    // Made the first time it is shown.
    PassThroughDialog* passThroughDialog = nullptr;
    // The pass-through asked for, null while there is none; gone before Engine.
    std::shared_ptr<PassThroughRun> passThrough_;
    // Created the first time it is asked for.
    ListenDialog* listenDialog = nullptr;
    // While listening on two ports; it queues into the session's connection, so it goes first.
    std::unique_ptr<traffic::TwoPortListener> Listener;
};
