// The tools the main window runs on its views and its port: the number conversions of the
// edit popup and the value popup, printing the receive view, the driver report and the Help
// menu's web pages.

#include "mainwindow/MainWindow.h"

#include "platform/MessageBox.h"
#include "platform/qt/RichEdit.h"
#include "platform/qt/TrafficView.h"
#include "serial/TrafficEngine.h"
#include "serial/Session.h"
#include "serial/TextCodec.h"
#include "tools/Conversions.h"
#include "tools/DriverReportWindow.h"
#include "tools/ValuePopup.h"
#include "tools/PrintPreviewWindow.h"
#include "tools/WebLinks.h"

void TMainForm::WireToolForms() {
    if (Forms.PrintForm)
        Forms.PrintForm->Source = RichShow;
}

// --- number conversions of the selection in the view the user last pressed ---

std::string TMainForm::SelectedBytes() const {
    if (!DataRT)
        return {};
    return serial::FromDisplayText(DataRT->ActiveEdit->SelectedText());
}

void TMainForm::ShowSelectionDecBin() {
    const auto value = conversions::HexToDecBin(SelectedBytes());
    if (const auto* message = std::get_if<std::string>(&value))
        return platform::ShowMessage(*message);
    Forms.PopForm->ShowDecBin(std::get<conversions::DecBin>(value));
}

void TMainForm::ShowSelectionChars() {
    const std::optional<std::string> chars = conversions::HexToChar(SelectedBytes());
    if (!chars)
        return platform::ShowMessage(conversions::NotHexMessage);
    Forms.PopForm->ShowText(*chars);
}

void TMainForm::ShowSelectionHex() {
    Forms.PopForm->ShowText(conversions::CharToHex(SelectedBytes()));
}

void TMainForm::ShowValuePopup(uint32_t value, const std::string& binaryText) {
    Forms.PopForm->ShowDecBin(conversions::DecBinOf(value, binaryText));
}

// --- printing ---

void TMainForm::PrintReceiveView() {
    Forms.PrintForm->DirectPrint(this);
}

void TMainForm::ShowPrintPreview() {
    Forms.PrintForm->ShowPreview();
}

// --- the driver report: what the system holds for the open port at this moment ---

void TMainForm::ShowDriverReport() {
    platform::TComPort* port = Engine ? &Engine->CommObject().Port : nullptr;
    if (!port || !port->Connected())
        return platform::ShowMessage(
            "There is not DCB and CommTimeouts message.\rYou need to open serial port firstly.");
    platform::DriverState state;
    if (!port->ReadDriverState(state))
        return platform::ShowMessage(
            "The device did not report its settings: it may have gone away.");
    auto* report = new TDcbReportForm(state, this);
    report->show();
    report->raise();
    report->activateWindow();
}

// --- Help ---

void TMainForm::OpenUserGuide() {
    OpenWebPage(HelpPage);
}
void TMainForm::OpenUpdatesPage() {
    OpenWebPage(UpdatesPage);
}
void TMainForm::OpenFeedbackPage() {
    OpenWebPage(FeedbackPage);
}
