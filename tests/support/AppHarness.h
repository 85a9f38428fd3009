#pragma once
// The whole program in a test: a fresh data folder, message boxes answered by a recorder, all
// windows created as the program entry creates them, and the main window shown (which builds
// the serial engine). Set `before` to change the settings file or the engine's devices before
// the window is shown.

#include "app/AppWindows.h"
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "record/SettingsFile.h"
#include "support/GuiApp.h"
#include "support/MessageRecorder.h"
#include "support/TempDataHome.h"

#include <QToolButton>

#include <functional>
#include <memory>

namespace testsupport {

class AppHarness {
public:
    // beforeCreate runs before the windows exist (write a settings file there); beforeShow
    // after the main window was created and loaded its settings.
    explicit AppHarness(const std::function<void(const TempDataHome&)>& beforeCreate = {},
                        const std::function<void(MainWindow&)>& beforeShow = {}) {
        GuiApp();
        if (beforeCreate)
            beforeCreate(home);
        main = CreateWindows();
        if (beforeShow)
            beforeShow(*main);
        main->show();
        QApplication::processEvents();
    }
    ~AppHarness() {
        if (main && main->isVisible())
            main->close();
    }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    // Turns the event loop until done() holds (the 1 ms pump and 100 ms status timer run).
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
        return ProcessEventsUntil(done, timeoutMs);
    }
    // Clicks "Start" (or runs another command that opens or closes the port) and waits until
    // no opening is under way. A port normally opens within the window's quick wait; a machine
    // under load may take longer, and the window then shows "Opening ..." until it is done.
    void Settled(const std::function<void()>& command) {
        command();
        WaitFor([&] { return !main->Engine->Opening(); }, 10000);
    }
    void ClickStart() {
        Settled([&] { main->startButton->click(); });
    }
    // Turns the event loop for a while.
    void Spin(int ms) {
        ProcessEventsUntil([] { return false; }, ms);
    }

    TempDataHome home;
    MessageRecorder messages;
    std::unique_ptr<MainWindow> main;
};

} // namespace testsupport
