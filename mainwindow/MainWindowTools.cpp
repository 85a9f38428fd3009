// The tools the main window runs on its views and its port: the number conversions of the
// edit popup and the value popup, printing the receive view, the driver report and the Help
// menu's web pages.

#include "mainwindow/MainWindow.h"

#include "base/MessageBox.h"
#include "engine/Session.h"
#include "text/Conversions.h"
#include "text/TextCodec.h"
#include "tools/DriverReportWindow.h"
#include "tools/PrintPreviewWindow.h"
#include "tools/ValuePopup.h"
#include "tools/WebLinks.h"
#include "traffic/TrafficEngine.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

void MainWindow::WireToolWindows() {
    if (Windows.printPreview)
        Windows.printPreview->Source = receiveView;
}

// --- number conversions of the selection in the view the user last pressed ---

std::string MainWindow::SelectedBytes() const {
    if (!Traffic)
        return {};
    return text::FromDisplayText(Traffic->Figures().ActiveEdit()->SelectedText());
}

void MainWindow::ShowSelectionDecBin() {
    const auto value = conversions::HexToDecBin(SelectedBytes());
    if (const auto* message = std::get_if<std::string>(&value))
        return base::ShowMessage(*message);
    Windows.valuePopup->ShowDecBin(std::get<conversions::DecBin>(value));
}

void MainWindow::ShowSelectionChars() {
    const std::optional<std::string> chars = conversions::HexToChar(SelectedBytes());
    if (!chars)
        return base::ShowMessage(conversions::NotHexMessage);
    Windows.valuePopup->ShowText(*chars);
}

void MainWindow::ShowSelectionHex() {
    Windows.valuePopup->ShowText(conversions::CharToHex(SelectedBytes()));
}

void MainWindow::ShowValuePopup(uint32_t value, const std::string& binaryText) {
    Windows.valuePopup->ShowDecBin(conversions::DecBinOf(value, binaryText));
}

// --- printing ---

void MainWindow::PrintReceiveView() {
    Windows.printPreview->DirectPrint(this);
}

void MainWindow::ShowPrintPreview() {
    Windows.printPreview->ShowPreview();
}

// --- the driver report: what the system holds for the open port at this moment ---

void MainWindow::ShowDriverReport() {
    if (!Engine || !Engine->IsOpen())
        return base::ShowMessage(
            "There is not DCB and CommTimeouts message.\rYou need to open serial port firstly.");
    port::DriverState state;
    if (!Engine->ReadDriverState(state))
        return base::ShowMessage("The device did not report its settings: it may have gone away.");
    auto* report = new DriverReportWindow(state, this);
    report->show();
    report->raise();
    report->activateWindow();
}

// --- Help ---

void MainWindow::OpenUserGuide() {
    OpenWebPage(HelpPage);
}
void MainWindow::OpenUpdatesPage() {
    OpenWebPage(UpdatesPage);
}
void MainWindow::OpenFeedbackPage() {
    OpenWebPage(FeedbackPage);
}
