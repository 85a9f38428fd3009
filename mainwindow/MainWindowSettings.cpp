// The settings dialogs' hooks into the main window and the engine, and what the window does for
// them: the views' background colours, the filter button's state, auto save's reports and its last
// word at Exit.

#include "mainwindow/MainWindow.h"

#include "base/Counted.h"
#include "base/MessageBox.h"
#include "engine/Session.h"
#include "record/SettingsRecord.h"
#include "sending/SendWindow.h"
#include "settings/AutoSaveDialog.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "tools/SearchOutputWindow.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QTimer>

#include <cstdio>

void MainWindow::WireSettingsDialogs() {
    if (Windows.portAndColourDialog)
        Windows.portAndColourDialog->OnColoursApplied = [this] { ApplyBackgroundColours(); };
    if (Windows.filterDialog) {
        Windows.filterDialog->OnApplyViewState = [this] { ApplyViewState(); };
        Windows.filterDialog->OnFilterClosed = [this] { ShowFilterMark(); };
    }
    if (Windows.autoSaveDialog)
        Windows.autoSaveDialog->OnOpenFile = [this](const QString& start) {
            Logs.Open(receiveView, start);
        };
}

void MainWindow::WireSettingsToEngine() {
    if (Windows.portAndColourDialog)
        Windows.portAndColourDialog->Engine = Engine.get();
    if (Windows.autoSaveDialog)
        Windows.autoSaveDialog->Engine = Traffic.get();
}

void MainWindow::ApplyBackgroundColours() {
    receiveView->SetBackgroundColor(Settings.ReceiveWindowColor);
    Windows.sendWindow->sendEditor->SetBackgroundColor(Settings.SendWindowColor);
    Windows.searchOutput->outputView->SetBackgroundColor(Settings.SearchWindowColor);
}

// One box at a time, in order: a report that comes while a box is open waits for it to close.
void MainWindow::ReportAutoSave() {
    for (traffic::AutoSaveReport& report : Traffic->AutoSave().Writer().TakeReports())
        AutoSaveNotices.emplace_back(report.trouble, std::move(report.text));
    if (AutoSaveNotices.empty() || AutoSaveNoticeOpen)
        return;
    AutoSaveNoticeOpen = true;
    QTimer::singleShot(0, this, [this] {
        while (!AutoSaveNotices.empty()) {
            const auto [trouble, text] = AutoSaveNotices.front();
            AutoSaveNotices.pop_front();
            base::ShowMessageBox({"AutoSave", text,
                                  trouble ? base::MsgIcon::Warning : base::MsgIcon::Information,
                                  base::MsgButtons::Ok, this});
        }
        AutoSaveNoticeOpen = false;
    });
}

// "Yes" keeps the program running; a box that ends without an answer (the program ending on a
// termination signal) says "No", and the program ends as it was told to.
bool MainWindow::ConfirmAutoSaveAtExit() {
    if (!Traffic)
        return true;
    const traffic::AutoSaver::Left left = Traffic->WriteAutoSaveAtExit();
    if (left.lines == 0)
        return true;
    const std::string lines = base::Counted(left.lines, "line", "lines");
    const std::string text =
        "Auto save could not write a file.\n" + left.error + "\n\nThe " + lines +
        (left.lines == 1 ? " not saved yet is lost" : " not saved yet are lost") +
        " if the program ends now. Do you want to keep it running, so that auto save can try "
        "again?";
    if (base::ShowMessageBox({"AutoSave", text, base::MsgIcon::Warning, base::MsgButtons::YesNo,
                              this}) == base::MsgAnswer::Yes)
        return false;
    // Also where a user who started the program from a shell sees it.
    std::fprintf(stderr, "ombrixa: auto save: %s not saved: %s\n", lines.c_str(),
                 left.error.c_str());
    return true;
}
