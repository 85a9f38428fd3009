// Program entry: creates the windows once, installs the message boxes and the handling of
// termination signals, then runs the event loop until the main window closes.

#include "app/AppWindows.h"
#include "app/CloseOnSignal.h"
#include "app/CommandLine.h"
#include "app/QtMessageBox.h"
#include "packaging/Version.h"
#include "tools/ImageList.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(TMainForm::AppCaption);
    QApplication::setApplicationVersion(ombrixa::Version);
    // The icon the desktop shows for the installed program, and its desktop entry, which lets
    // the task bar and the window switcher match the window to it.
    QApplication::setWindowIcon(ImageList1(Img::AppIcon));
    QGuiApplication::setDesktopFileName(ombrixa::AppId);

    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments());
    if (!commandLine.Error.isEmpty()) {
        std::fprintf(stderr, "ombrixa: %s\n", qPrintable(commandLine.Error));
        return 2;
    }
    if (!commandLine.HelpText.isEmpty() || !commandLine.VersionText.isEmpty()) {
        std::printf("%s\n", qPrintable(commandLine.HelpText + commandLine.VersionText));
        return 0;
    }

    platform::SetMessageBoxHandler(ShowQtMessageBox);
    std::unique_ptr<TMainForm> mainForm = CreateWindows();
    mainForm->CommandLinePorts = commandLine.Ports;
    CloseOnTerminationSignals(mainForm.get());
    mainForm->show();
    return app.exec();
}
