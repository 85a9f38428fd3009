// The program entry's parts: the windows created once in order, the send and search output
// windows docked, the message boxes, and the termination signals.

#include "app/AppWindows.h"
#include "app/CloseOnSignal.h"
#include "app/QtMessageBox.h"
#include "mainwindow/DockLayout.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/AutoSaveDialog.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/NamedChild.h"
#include "support/TempDataHome.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/ConverterWindow.h"
#include "tools/FindDialog.h"
#include "tools/PrintPreviewWindow.h"
#include "tools/SearchOutputWindow.h"
#include "tools/ValuePopup.h"
#include "views/DockTitlePanel.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

using testsupport::NamedChild;
using testsupport::ProcessEventsUntil;

namespace fs = std::filesystem;

namespace {

// Checks how the application is put together: which windows are created and kept, where the docks
// sit, how message box requests turn into real boxes, and how the whole program ends on a signal.
// The fixture gives each test a Qt application, a data folder and a message recorder. The window
// tests run in this process, and those that need a real box install its handler and put the
// previous one back afterwards. The signal test instead spawns the binary through RunningProgram
// and judges it from outside, by its wait status and the files it leaves in the data folder.
class AppTest : public ::testing::Test {
protected:
    // Members are built from the top down and destroyed in reverse, so the Qt application is there
    // before the data folder and the recorder and outlasts both.
    testsupport::WithGuiApp app_;
    testsupport::TempDataHome home_;
    testsupport::MessageRecorder messages_;
};

TEST_F(AppTest, WindowsAreCreatedOnceInOrderWithTheirCaptions) {
    struct Created {
        QString className, objectName, caption;
    };
    std::vector<Created> created;
    // The callback notes a window at the moment it is reported, so the vector's order is the order
    // of the reports and can be compared with the table index by index.
    auto main = CreateWindows([&](QWidget* w) {
        created.push_back({w->metaObject()->className(), w->objectName(), w->windowTitle()});
    });
    const std::vector<std::array<const char*, 3>> expected = {
        {"MainWindow", "mainWindow", "Kestrova Ombrixa"},
        {"SendWindow", "sendWindow", "Send"},
        {"TimingDialog", "timingDialog", "Settings"},
        {"ValuePopup", "valuePopup", ""},
        {"SearchOutputWindow", "searchOutput", "Search Output"},
        {"FilterDialog", "filterDialog", "Receiving Filter"},
        {"FindDialog", "findDialog", "Find"},
        {"PortAndColourDialog", "portAndColourDialog", "Color Settings"},
        {"AutoSaveDialog", "autoSaveDialog", "Auto Save"},
        {"PrintPreviewWindow", "printPreview", "Print Preview"},
        {"ConverterWindow", "converter", "HexDecBin Converter"},
        {"AsciiTableWindow", "asciiTable", "ASCII"},
        {"AboutWindow", "aboutWindow", "About"},
    };
    // This has to be an ASSERT: the loop indexes created by the size of expected, and a shorter
    // list would be read past its end.
    ASSERT_EQ(created.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(created[i].className, expected[i][0]) << i;
        EXPECT_EQ(created[i].objectName, expected[i][1]) << i;
        EXPECT_EQ(created[i].caption, expected[i][2]) << i;
    }
    // The main window keeps every other window.
    const OtherWindows& f = main->Windows;
    // The order here must follow the table above without its first row, the main window: kept[0]
    // is checked against expected[1], kept[11] against expected[12].
    const QWidget* kept[] = {f.sendWindow,          f.timingDialog,   f.valuePopup,
                             f.searchOutput,        f.filterDialog,   f.findDialog,
                             f.portAndColourDialog, f.autoSaveDialog, f.printPreview,
                             f.converter,           f.asciiTable,     f.aboutWindow};
    for (size_t i = 0; i < std::size(kept); ++i) {
        ASSERT_NE(kept[i], nullptr) << i;
        EXPECT_EQ(kept[i]->objectName(), expected[i + 1][1]);
    }
}

TEST_F(AppTest, SendWindowDocksLeftAndSearchOutputAtTheBottom) {
    auto main = CreateWindows();
    main->show();
    // Showing takes effect while events are processed, and the visibility and geometry checks
    // below need windows that are really up.
    ASSERT_TRUE(ProcessEventsUntil([&] { return main->Windows.sendWindow->isVisible(); }));

    struct DockCase {
        QDockWidget* dock;
        QWidget* form;
        DockTitlePanel* title;
        Qt::DockWidgetArea area;
        const char* caption;
    };
    // Each row ties a dock to the form it must hold and to that form's own title panel, which has
    // to serve as the dock's title bar.
    const DockCase docks[] = {
        {main->Docks->SendDock, main->Windows.sendWindow, main->Windows.sendWindow->sendTitlePanel,
         Qt::LeftDockWidgetArea, "Send"},
        {main->Docks->FindDock, main->Windows.searchOutput, main->Windows.searchOutput->titlePanel,
         Qt::BottomDockWidgetArea, "Search Output"},
    };
    for (const DockCase& c : docks) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(main->dockWidgetArea(c.dock), c.area);
        EXPECT_FALSE(c.dock->isFloating());
        EXPECT_EQ(c.dock->widget(), c.form);
        EXPECT_TRUE(c.dock->features().testFlag(QDockWidget::DockWidgetClosable));
        EXPECT_TRUE(c.dock->features().testFlag(QDockWidget::DockWidgetFloatable));
        // The docked window shows its caption and close button in its title panel.
        EXPECT_EQ(c.dock->titleBarWidget(), c.title);
        EXPECT_TRUE(c.title->isVisible());
        EXPECT_EQ(c.title->Caption(), c.caption);
        EXPECT_TRUE(c.title->dockedCloseButton->isVisible());
    }
    // On screen: the send window left of the receive view, the search output below both.
    const QRect send = main->Docks->SendDock->geometry(),
                view = NamedChild<QWidget>(main.get(), "receivePanel")->geometry(),
                find = main->Docks->FindDock->geometry();
    // QRect::right() is left + width - 1, so a dock at x 0 with width 200 ends at 199 and a view
    // starting at 200 passes. bottom() counts the same way.
    EXPECT_LE(send.right(), view.left());
    EXPECT_LE(view.bottom(), find.top());
    EXPECT_LE(send.bottom(), find.top());
    EXPECT_EQ(main->Windows.searchOutput->outputView->accessibleName(), "Search output");
}

TEST_F(AppTest, MessageBoxesCarryCaptionIconAndButtons) {
    using base::MsgAnswer;
    using base::MsgButtons;
    using base::MsgIcon;
    struct Case {
        base::MessageBoxRequest request;
        QString caption;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    // The first case has an empty caption and expects this name in its place, so the name must be
    // set before the boxes are configured.
    QApplication::setApplicationName("Kestrova Ombrixa");
    // Rows that leave out the icon or the buttons test the request's defaults, which must come out
    // as NoIcon and a single Ok button.
    const Case cases[] = {
        {{"", "Port closed."}, "Kestrova Ombrixa", QMessageBox::NoIcon, QMessageBox::Ok},
        {{"Send", "Line 3", MsgIcon::Warning}, "Send", QMessageBox::Warning, QMessageBox::Ok},
        {{"Save", "Replace?", MsgIcon::Question, MsgButtons::YesNo},
         "Save",
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No},
        {{"Not Found", "'x' not found", MsgIcon::Question, MsgButtons::OkCancel},
         "Not Found",
         QMessageBox::Question,
         QMessageBox::Ok | QMessageBox::Cancel},
        {{"Print", "No printer", MsgIcon::Error}, "Print", QMessageBox::Critical, QMessageBox::Ok},
        {{"About", "Info", MsgIcon::Information},
         "About",
         QMessageBox::Information,
         QMessageBox::Ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.text);
        QMessageBox box;
        // The box is only configured and never shown, so no case here waits for an answer.
        ConfigureMessageBox(box, c.request);
        EXPECT_EQ(box.windowTitle(), c.caption);
        EXPECT_EQ(box.text(), QString::fromStdString(c.request.text));
        EXPECT_EQ(box.icon(), c.icon);
        EXPECT_EQ(box.standardButtons(), c.buttons);
    }
    EXPECT_EQ(AnswerOf(QMessageBox::Yes), MsgAnswer::Yes);
    EXPECT_EQ(AnswerOf(QMessageBox::No), MsgAnswer::No);
    EXPECT_EQ(AnswerOf(QMessageBox::Cancel), MsgAnswer::Cancel);
    EXPECT_EQ(AnswerOf(QMessageBox::Ok), MsgAnswer::Ok);

    // Through the installed handler, shown modally over its owner, answered by a click.
    QWidget owner;
    // The handler is shared by the whole process, so the previous one is kept and put back once
    // the box has been answered.
    const auto previous = base::SetMessageBoxHandler(ShowQtMessageBox);
    QString shownCaption;
    QWidget* shownParent = nullptr;
    // The timer must be queued before the box is opened: ShowMessageBox returns only after an
    // answer, and the click comes from this callback, run by the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Caption and parent are copied out while the box is up, to be compared after the call has
        // returned.
        shownCaption = box->windowTitle();
        shownParent = box->parentWidget();
        box->button(QMessageBox::No)->click();
    });
    const MsgAnswer answer =
        base::ShowMessageBox({"Save", "Replace?", MsgIcon::Question, MsgButtons::YesNo, &owner});
    base::SetMessageBoxHandler(previous);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(shownCaption, "Save");
    EXPECT_EQ(shownParent, &owner);
}

// The application's default error report with the real boxes: a number the custom baud rate
// dialog cannot convert is shown in a modal error box, and the program goes on.
TEST_F(AppTest, ANonIntegerInADialogShowsAModalErrorBoxAndTheProgramGoesOn) {
    auto main = CreateWindows();
    main->show();
    PortAndColourDialog* dialog = main->Windows.portAndColourDialog;
    auto* customBaudRateEdit = testsupport::NamedChild<QLineEdit>(dialog, "customBaudRateEdit");
    auto* customBaudRateOkButton =
        testsupport::NamedChild<QPushButton>(dialog, "customBaudRateOkButton");
    // A known start value, so that finding 4800 again after the refused input shows that nothing
    // was stored.
    Settings.CustomBaudRate = 4800;
    dialog->show();
    // The text starts with digits on purpose: a conversion that stopped at the first wrong
    // character would accept it as 12.
    customBaudRateEdit->setText("12a");

    const auto previous = base::SetMessageBoxHandler(ShowQtMessageBox);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool modal = false;
    // Queued before the click on the dialog's button, because that click does not return while the
    // error box is open.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        icon = box->icon();
        modal = box->isModal();
        box->button(QMessageBox::Ok)->click();
    });
    customBaudRateOkButton->click(); // returns once the box is answered
    base::SetMessageBoxHandler(previous);
    EXPECT_EQ(text, "\"12a\" is an invalid integer");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(modal);
    // Refused input leaves the dialog open and the setting alone, so the user can correct the text
    // in place.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Settings.CustomBaudRate, 4800);

    // The same dialog then takes a valid number, which shows that the error left it usable: 9600
    // is stored and the dialog closes.
    customBaudRateEdit->setText("9600");
    customBaudRateOkButton->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Settings.CustomBaudRate, 9600);
    EXPECT_TRUE(main->isVisible());
}

// The real program, started in the test's data folder on the offscreen platform.
class RunningProgram {
public:
    // Puts the program's path in front as argv[0] and spawns it. A failed start does not throw:
    // pid_ is then -1, which Started() reports and the destructor takes as nothing to end.
    explicit RunningProgram(std::vector<std::string> args = {}) {
        args.insert(args.begin(), OMBRIXA_PROGRAM);
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change from here until the spawn;
        // the program path was inserted earlier for that reason.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Output goes to /dev/null, so the child neither mixes its text into the test's output nor
        // blocks on a reader.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns an error number, not -1, and on failure the stored pid is
        // unspecified, hence the explicit reset. The child inherits this process's environment.
        if (posix_spawn(&pid_, OMBRIXA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~RunningProgram() {
        // Only a child that has not been reaped may be killed: once WaitEnd has collected it, the
        // system can give its pid to another process. The wait after SIGKILL keeps a zombie from
        // staying behind.
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would own the same child, and both destructors would try to kill and reap it.
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    // Call this only after Started() was true, since kill() with pid -1 addresses every process
    // the caller may signal.
    bool Signal(int signal) const { return ::kill(pid_, signal) == 0; }
    // The wait status once the process ended within timeoutMs, else nothing.
    std::optional<int> WaitEnd(int timeoutMs) {
        // The steady clock keeps the time limit right when the wall clock is set during the wait.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // waitpid has now reaped the child and its status cannot be fetched again; the
                // flag tells the destructor to leave the pid alone.
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The condition is asked once more after the loop, so one that came true during the last sleep
    // still counts, and a timeout of 0 still gets a real answer.
    return done();
}

// Each signal ends the program within 2 s, also while a message box waits for an answer, and
// what the close stores is on disk: the settings in a folder that had none, and the send text.
// The box is the one a damaged send file raises at start-up.
TEST_F(AppTest, TerminationSignalsSaveAndEndTheProgramWhateverIsOnScreen) {
    const fs::path folder = home_.DataFolder();
    struct Case {
        int signal;
        bool boxUp;
    };
    const Case cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.boxUp ? ", box up" : ""));
        // Each case starts from an empty folder, so the data file and send.damaged found later can
        // only come from this run.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The RTF text lacks its closing brace and serves the cases with a box; the plain bytes
        // serve the case without one.
        if (c.boxUp)
            std::ofstream(folder / "send", std::ios::binary) << "{\\rtf1 41 42 43\\par 44 45";
        else
            std::ofstream(folder / "send", std::ios::binary) << "41 42 43";

        // Declared inside the loop, so that the child is ended at the close of each round, also
        // when an ASSERT leaves the test early.
        RunningProgram program;
        ASSERT_TRUE(program.Started());
        // The window is up once its first show has loaded the send file.
        if (c.boxUp) {
            ASSERT_TRUE(WaitUntil([&] { return fs::exists(folder / "send.damaged"); }, 10000));
        }
        // With a box, the renamed file has already shown that loading got that far, and 500 ms are
        // left for the box to appear. Without one nothing on disk marks readiness, so the wait is
        // a plain 2 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.boxUp ? 500 : 2000));
        ASSERT_FALSE(program.WaitEnd(0)) << "ended before the signal";

        ASSERT_TRUE(program.Signal(c.signal));
        const std::optional<int> status = program.WaitEnd(2000);
        ASSERT_TRUE(status) << "still running 2 s after the signal";
        // A process killed by the signal's default action has no exit status, so a normal exit
        // with 0 shows that the program handled the signal and closed by itself.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
        // The folder held only the send file at the start, so the settings file must have been
        // written by the program, at the full record size.
        EXPECT_EQ(fs::file_size(folder / "data"), SettingsRecordSize);
        std::ifstream sent(folder / "send", std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(sent), {});
        EXPECT_NE(text.find("41 42 43"), std::string::npos) << text;
        // The text keeps its form: RTF is stored again as RTF in the cases with a box, and plain
        // text stays plain in the last one.
        EXPECT_EQ(text.starts_with("{\\rtf"), c.boxUp);
    }
}

} // namespace
