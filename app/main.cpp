// Program entry: creates the windows once, installs the message boxes and the handling of
// termination signals, then runs the event loop until the main window closes.

#include "app/AppWindows.h"
#include "app/CloseOnSignal.h"
#include "app/CommandLine.h"
#include "app/QtMessageBox.h"
#include "tools/ImageList.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(TMainForm::AppCaption);
    QApplication::setApplicationVersion("6.0");
    QApplication::setWindowIcon(ImageList1(Img::AppIcon));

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
