#pragma once
// The one QApplication of a window test binary, created on first use (the tests run on the
// offscreen platform), and a wait that keeps the event loop turning.

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace testsupport {

inline QApplication& GuiApp() {
    static int argc = 1;
    static char name[] = "ombrixa_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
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
