// Creation, first show and closing of the main window: the settings record, the serial engine's
// objects, the window bounds and the send editor's file.

#include "base/Clock.h"
#include "base/MessageBox.h"
#include "engine/Session.h"
#include "mainwindow/ActiveEditTracker.h"
#include "mainwindow/ColourButton.h"
#include "mainwindow/DockLayout.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "mainwindow/WindowBounds.h"
#include "record/SendFile.h"
#include "record/SettingsFile.h"
#include "sending/SendWindow.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/QtTimer.h"
#include "views/RichEdit.h"
#include "views/ToolButtons.h"
#include "views/TrafficView.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <cstdio>

namespace {

views::QtTimerFactory& QtTimers() {
    static views::QtTimerFactory timers;
    return timers;
}

// Selects the stored item; an index the list does not have keeps the list's current item.
void SelectStored(QComboBox* list, int index) {
    if (index >= 0 && index < list->count())
        list->setCurrentIndex(index);
}

} // namespace

void MainWindow::LoadSettingsAtCreation() {
    LayoutReady = false;
    base::FileStatus loaded = LoadSettingsRecord();
    if (loaded.kind == base::FileStatus::Failed)
        SettingsLoadError = loaded.error;
    // Received data is always shown, so its switch never appears.
    SetToolBarWidgetVisible(receiveToolBar, showReceivingButton, false);
    setWindowTitle(AppCaption);
    QApplication::setApplicationName(AppCaption);
}

void MainWindow::FirstShowSetup() {
    CreateEngine();

    dtrButton->setEnabled(false);
    rtsButton->setEnabled(false);

    Settings.PeriodicEnabled = 0;
    Settings.TimingTriggerEnabled = 0;
    Settings.ReceiveTriggerEnabled = 0;
    Settings.FilterEnabled = 0;

    RestoreListChoices();
    textColourButton->SetButtonColor(views::RichEdit::ToQColor(Settings.TextColor));

    views::RichEdit* richSend = Windows.sendWindow->sendEditor;
    views::TrafficView* richFind = Windows.searchOutput->outputView;
    if (receiveView->TextLength() == 0)
        receiveView->SetInsertionColor(0);
    richSend->SetInsertionColor(0);
    richFind->SetInsertionColor(0);

    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    receiveView->setFocus();
    RestoreBounds();
    receiveView->SetWordWrap(Settings.WordWrap != 0);

    Docks->Restore();
    ApplyViewState();

    ApplyBackgroundColours();

    LoadSendFileAtStart();
    // The status bar shows where the caret of the receive view is from the first tick on.
    Traffic->Figures().UpdateCaretInfo();
    // Qt lays the window out once it is on screen, after this set-up: the dock sizes of that
    // first layout are the restored ones, and only the resizes after it are the user's.
    QTimer::singleShot(0, this, [this] { LayoutReady = true; });
    if (!SettingsLoadError.empty())
        ReportOnceShown("Settings",
                        SettingsLoadError + "\nThe program starts with fresh settings.");
}

// No file, or one that cannot be read, leaves the editor empty without a word. A damaged one
// loads what can be read; its original is kept aside, and the user is told where.
void MainWindow::LoadSendFileAtStart() {
    const SendFileLoad loaded = LoadSendFile(*Windows.sendWindow->sendEditor, SendFilePath());
    if (loaded.status.ok() || loaded.status.kind == base::FileStatus::Missing)
        return;
    if (loaded.damagedCopy.empty()) {
        std::fprintf(stderr, "ombrixa: %s\n", loaded.status.error.c_str());
        return;
    }
    ReportOnceShown("Send", "The text of the send window could not be read whole.\n" +
                                loaded.status.error +
                                "\nWhat could be read is loaded. The file as it was is kept as \"" +
                                loaded.damagedCopy.string() + "\".");
}

// In the order they depend on one another: the session (send queue, connection, send thread,
// receive thread), then the send engine on the three views.
base::Clock& MainWindow::ChosenClock() const {
    return EngineClock ? *EngineClock : base::SystemClock();
}

base::ITimerFactory& MainWindow::ChosenTimers() const {
    return EngineTimers ? *EngineTimers : QtTimers();
}

engine::ReceiveTiming MainWindow::SettingsReceiveTiming() {
    return {Settings.ReadInterval, Settings.ReadTotalMultiplier, Settings.ReadTotalConstant};
}

void MainWindow::CreateEngine() {
    base::Clock& clock = ChosenClock();
    base::ITimerFactory& timers = ChosenTimers();
    views::RichEdit* richSend = Windows.sendWindow->sendEditor;
    views::TrafficView* richFind = Windows.searchOutput->outputView;

    Engine = std::make_unique<engine::Session>(EngineDevices, clock, SettingsReceiveTiming(),
                                               PortSettleMs);
    Traffic = std::make_unique<traffic::TrafficEngine>(Settings, *richSend, *richFind, *receiveView,
                                                       *Engine, timers, clock);
    Traffic->Pump().SetDrawPace(views::TrafficView::PaintIntervalMs);
    // The connection reports news on a worker thread; the pump runs on this one, and the status
    // tick, resting while nothing changes, takes up its 100 ms pace again. A queued call posted
    // to this window is dropped with it, so a report at closing time reaches nothing.
    Engine->SetNewsHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Traffic)
                    Traffic->Pump().WakePump();
                mainStatusBar->Wake();
            },
            Qt::QueuedConnection);
    });
    // Auto save's reports show at the next status tick; one made while the tick rests wakes it.
    Traffic->AutoSave().Writer().OnReport = [this] {
        QMetaObject::invokeMethod(
            this, [this] { mainStatusBar->Wake(); }, Qt::QueuedConnection);
    };
    Traffic->Sender().SetWarningOwner(Windows.sendWindow);
    Traffic->Figures().SetOnValuePopup([this](uint32_t value, const std::string& binaryText) {
        ShowValuePopup(value, binaryText);
    });
    EditTracker = std::make_unique<ActiveEditTracker>(Traffic->Figures());
    EditTracker->Follow(receiveView);
    EditTracker->Follow(richSend);
    EditTracker->Follow(richFind);
    WireSettingsToEngine();
}

void MainWindow::RestoreListChoices() {
    FillPortList();
    // A port given on the command line is the one the user means to open now; the stored index
    // names whatever stood at that place in the list of another day.
    const int given =
        CommandLinePorts.isEmpty() ? -1 : portList->findText(CommandLinePorts.first());
    if (given >= 0)
        portList->setCurrentIndex(given);
    else if (Settings.PortIndex < portList->count())
        portList->setCurrentIndex(Settings.PortIndex);
    else
        portList->setCurrentIndex(-1); // the status tick selects the first port present
    SelectStored(baudRateList, Settings.BaudIndex);
    SelectStored(parityList, Settings.ParityIndex);
    SelectStored(dataBitsList, Settings.DataBitsIndex);
    SelectStored(stopBitsList, Settings.StopBitsIndex);
}

// The stored bounds, fitted to the screens present now (kept exactly when they already fit).
void MainWindow::RestoreBounds() {
    const StoredBounds stored{Settings.MainLeft, Settings.MainTop, Settings.MainWidth,
                              Settings.MainHeight};
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        QList<QRect> areas;
        for (const QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        const QRect bounds = FitToScreens(stored, minimumSizeHint().expandedTo(minimumSize()),
                                          areas, primary->availableGeometry());
        resize(bounds.size());
        move(bounds.topLeft());
    } else {
        resize(stored.Width, stored.Height);
        move(stored.Left, stored.Top);
    }
    if (Settings.MainMaximized == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
}

// Once the window shows, so the box has a window to stand in front of.
void MainWindow::ReportOnceShown(const std::string& caption, const std::string& text) {
    QTimer::singleShot(0, this, [caption, text] {
        base::ShowMessageBox({caption, text, base::MsgIcon::Warning, base::MsgButtons::Ok});
    });
}

base::FileStatus MainWindow::SaveSettings() {
    Settings.PortIndex = uint8_t(portList->currentIndex());
    Settings.BaudIndex = uint8_t(baudRateList->currentIndex());
    Settings.ParityIndex = uint8_t(parityList->currentIndex());
    Settings.DataBitsIndex = uint8_t(dataBitsList->currentIndex());
    Settings.StopBitsIndex = uint8_t(stopBitsList->currentIndex());
    Settings.TextColor = views::RichEdit::ToColorRef(textColourButton->ButtonColor());
    if (isMaximized()) {
        Settings.MainMaximized = 1;
    } else {
        Settings.MainMaximized = 0;
        Settings.MainWidth = width();
        Settings.MainHeight = height();
        Settings.MainLeft = x();
        Settings.MainTop = y();
    }
    hide();
    Settings.ProgramPath.Set(QCoreApplication::applicationFilePath().toStdString());
    return StoreSettingsRecord();
}

// The settings and the send editor are stored, then every timer stops. A file that could not be
// written keeps its old content; the user is told which and why before the program ends (a
// closing that a signal asked for does not wait for the answer).
void MainWindow::StoreSettingsAtClose() {
    std::string failures;
    auto note = [&failures](const char* what, const base::FileStatus& status) {
        if (status.ok())
            return;
        // Also where a user who started the program from a shell sees it.
        std::fprintf(stderr, "ombrixa: not saved: %s\n", status.error.c_str());
        failures += std::string("\n\n") + what + ": " + status.error;
    };
    note("The settings", SaveSettings());
    note("The text of the send window",
         StoreSendFile(*Windows.sendWindow->sendEditor, SendFilePath()));
    mainStatusBar->StopTicking();
    if (Traffic) {
        Traffic->Periodic().SetRunning(false);
        Traffic->Pump().SetRunning(false);
    }
    hide();
    if (!failures.empty())
        base::ShowMessageBox({"",
                              "Not everything could be saved; what was saved before is "
                              "kept." +
                                  failures,
                              base::MsgIcon::Warning, base::MsgButtons::Ok});
}
