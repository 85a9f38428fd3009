// Program entry: reads the command line (answering --help and --version without a display),
// creates the windows once, installs the message boxes and the handling of termination
// signals, then runs the event loop until the main window closes.

#include "app/AppWindows.h"
#include "app/CloseOnSignal.h"
#include "app/CommandLine.h"
#include "app/QtMessageBox.h"
#include "packaging/Version.h"
#include "views/ImageList.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    const CommandLine commandLine = ParseCommandLine(argc, argv);
    if (!commandLine.Error.isEmpty()) {
        std::fprintf(stderr, "ombrixa: %s\nTry 'ombrixa --help' for more information.\n",
                     qPrintable(commandLine.Error));
        return 2;
    }
    switch (commandLine.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::HelpAll:
        std::fputs(qPrintable(HelpText(commandLine.action == CommandLine::Action::HelpAll)),
                   stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(VersionText()), stdout);
        return 0;
    case CommandLine::Action::Run:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(MainWindow::AppCaption);
    QApplication::setApplicationVersion(ombrixa::Version);
    // The icon the desktop shows for the installed program, and its desktop entry, which lets
    // the task bar and the window switcher match the window to it.
    QApplication::setWindowIcon(IconOf(Img::AppIcon));
    QGuiApplication::setDesktopFileName(ombrixa::AppId);

    base::SetMessageBoxHandler(ShowQtMessageBox);
    std::unique_ptr<MainWindow> mainForm = CreateWindows();
    mainForm->CommandLinePorts = commandLine.Ports;
    CloseOnTerminationSignals(mainForm.get());
    mainForm->show();
    return app.exec();
}
