#pragma once
// The one QApplication of a window test binary, created on first use (the tests run on the
// offscreen platform), and a wait that keeps the event loop turning.

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace testsupport {

inline QApplication& GuiApp() {
    // Window tests need no display; one who wants to watch them names a platform explicitly.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ombrixa_window_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (the input devices) may already be gone, and
    // destroying the application after them crashes.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Declared first among a fixture's members, so the application exists before any window.
struct WithGuiApp {
    WithGuiApp() { GuiApp(); }
};

// Processes events until done() holds or timeoutMs pass; returns done().
inline bool ProcessEventsUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace testsupport
