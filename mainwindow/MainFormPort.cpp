// The port's control panel on the main toolbar: the port list, opening and closing with the
// chosen line settings, pausing monitoring and the DTR and RTS lines.

#include "mainwindow/DataSourceUnit.h"
#include "mainwindow/MainForm.h"
#include "platform/MessageBox.h"
#include "sending/SendForm.h"
#include "serial/SendClass.h"
#include "serial/TKivComThread.h"
#include "serial/TKivScomm.h"
#include "serial/TSendThread.h"
#include "settings/BColorSetForm.h"
#include "tools/ImageList.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QThread>
#include <QToolButton>

#include <algorithm>

namespace {

// What the engine waits after opening and closing, so a driver settles before the threads run.
constexpr unsigned long SettleMs = 100;

// Index 0 of the baud list stands for the custom rate, so the number comes from the settings there
// and from the list text otherwise. With LOOPBACK and a custom rate of 250000 the result starts
// "[LOOPBACK,250000,".
QString PortDescription(const QComboBox* port, const QComboBox* baud, const QComboBox* parity,
                        const QComboBox* dataBits, const QComboBox* stopBits) {
    const QString rate =
        baud->currentIndex() == 0 ? QString::number(Settings.CustomBaudRate) : baud->currentText();
    return "[" + port->currentText() + "," + rate + "," + parity->currentText() + "," +
           dataBits->currentText() + "," + stopBits->currentText() + "]";
}

} // namespace

void TMainForm::FillPortList() {
    QStringList names;
    // The full device path is taken, not the short port name, so a port also given as a path on
    // the command line is merged by removeDuplicates below.
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    names << CommandLinePorts << "LOOPBACK";
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // The system list comes from sysfs; when it cannot be read, only the ports given on the
    // command line and LOOPBACK are offered, and the user is told once.
    const QFileInfo sysfs("/sys/class/tty");
    if ((!sysfs.isDir() || !sysfs.isReadable()) && !portListFailureReported_) {
        // Set before the box is shown, so dropping the list down again does not repeat the
        // message.
        portListFailureReported_ = true;
        platform::ShowMessageBox({"Port",
                                  "The list of serial ports cannot be read from "
                                  "/sys/class/tty. Ports given with --port and "
                                  "LOOPBACK are still offered.",
                                  platform::MsgIcon::Warning, platform::MsgButtons::Ok});
    }
    // The choice is read before clear() wipes it and is looked up again by text, because its index
    // may have moved. A port that has gone gives -1, and so does a list that had no selection;
    // without that, filling an empty list would select its first entry. Signals stay blocked so
    // the refill does not look like a choice by the user.
    const QString current = CBoxPort->currentText();
    const bool hadSelection = CBoxPort->currentIndex() >= 0;
    CBoxPort->blockSignals(true);
    CBoxPort->clear();
    CBoxPort->addItems(names);
    CBoxPort->setCurrentIndex(hadSelection ? CBoxPort->findText(current) : -1);
    CBoxPort->blockSignals(false);
}

void TMainForm::CBoxPortDropDown() {
    FillPortList();
}

void TMainForm::CBoxBaudRateChange() {
    // Only the custom entry needs a dialog. show() returns at once, so the rate is not known here;
    // OpenPortNow reads it from the settings when the port is opened.
    if (CBoxBaudRate->currentIndex() != 0)
        return;
    TBColorSetForm* dialog = Forms.BColorSetForm;
    dialog->setWindowTitle("CustomBaudRate Setting");
    dialog->Panel6->hide();
    dialog->Panel8->hide();
    dialog->Panel7->show();
    dialog->show();
    dialog->raise();
}

void TMainForm::SetPortElements(bool open) {
    ShowStartImage(open);
    N33->setText(open ? "Close Port" : "Open Port");
    // The lists are read only while opening, so they are locked as long as a change could not
    // reach the open port.
    for (QComboBox* list : {CBoxPort, CBoxBaudRate, CBoxParityBits, CBoxDataBits, CBoxStopBits})
        list->setEnabled(!open);
    ToolButton28->setEnabled(open);
    ToolButton29->setEnabled(open);
}

void TMainForm::TogglePort() {
    // The engine does not exist before the first-show set-up.
    if (!DataRT || !CommObject)
        return;
    if (CommObject->Port.Connected())
        ClosePortNow();
    else
        OpenPortNow();
}

void TMainForm::OpenPortNow() {
    platform::TComPort& port = CommObject->Port;
    port.SetDeviceName(CBoxPort->currentText().toStdString());
    // The setting itself is raised, so 0 or 49 becomes 50 and the description built below shows
    // the rate really used.
    if (uint32_t(Settings.CustomBaudRate) < 50)
        Settings.CustomBaudRate = 50;
    port.SetCustomBaudRate(uint32_t(Settings.CustomBaudRate));
    port.SetBaudRate(
        platform::TComPort::BaudRateFromText(CBoxBaudRate->currentText().toStdString()));
    // The index is used directly as the enum value, so the list order must match the enum. An
    // empty selection (-1) becomes 0, the first value; the stop bits work the same way.
    port.SetParity(platform::TParity(std::max(CBoxParityBits->currentIndex(), 0)));
    port.SetDataBits(uint8_t(CBoxDataBits->currentText().toInt()));
    port.SetStopBits(platform::TStopBits(std::max(CBoxStopBits->currentIndex(), 0)));
    port.SetTimeouts({LoadShared(Settings.ReadInterval), LoadShared(Settings.ReadTotalMultiplier),
                      LoadShared(Settings.ReadTotalConstant), Settings.WriteTotalMultiplier,
                      Settings.WriteTotalConstant});
    const QString description =
        PortDescription(CBoxPort, CBoxBaudRate, CBoxParityBits, CBoxDataBits, CBoxStopBits);
    // A failed open leaves before the threads start, so the caption and the controls still show a
    // closed port.
    try {
        CommObject->OpenPort();
    } catch (const serial::ECom& e) {
        platform::ShowMessage(e.Text);
        return;
    }
    SendQueue->SendErrorCount = 0;
    QThread::msleep(SettleMs);
    if (!port.Connected())
        return;
    serial::ResyncPort(*CommObject, *ReceiveThread);
    ReceiveThread->Start();
    SendThreadObject->Start();
    // Periodic and timed sending begin again at the start of their ranges with each successful
    // open.
    DataRT->PeriodicCursor = Settings.PeriodicRangeFrom;
    DataRT->TimingCursor = Settings.TimingRangeFrom;
    setWindowTitle(QString(AppCaption) + "  " + description);
    CommObject->RxCount = 0;
    CommObject->TxCount = 0;
    // A new connection may report its own loss again.
    deviceLostReported_ = false;
    SetPortElements(true);
}

// Waiting data is dropped first, and the port is closed before the threads are stopped, so a send
// blocked in the device does not hold up Stop(). An error while closing is shown, but the rest
// still runs, so the threads stop and the controls return to the closed state.
void TMainForm::ClosePortNow() {
    SendQueue->Clear();
    try {
        CommObject->ClosePort();
    } catch (const std::exception& e) {
        platform::ShowMessage(e.what());
    }
    QThread::msleep(SettleMs);
    SetPortElements(false); // the caption keeps the last port description
    ReceiveThread->Stop();
    SendThreadObject->Stop();
}

// An unplugged adapter: the receive thread has noticed and stopped touching the device. The
// port is closed so it can be opened again once the device is back, and the user is told once.
void TMainForm::ReportDeviceLost() {
    if (deviceLostReported_ || !CommObject || !CommObject->DeviceLost.load())
        return;
    // Set before closing and telling the user, so a further call during either returns at once;
    // the next successful OpenPortNow clears it.
    deviceLostReported_ = true;
    const std::string name = CommObject->Port.DeviceName();
    if (CommObject->Port.Connected())
        ClosePortNow();
    platform::ShowMessageBox({"Port",
                              "The device of the port " + name +
                                  " is gone (unplugged or switched off). The port has been "
                                  "closed; open it again once the device is back.",
                              platform::MsgIcon::Warning, platform::MsgButtons::Ok});
}

void TMainForm::ToolButton1Click() {
    TogglePort();
}
void TMainForm::N33Click() {
    TogglePort();
}

void TMainForm::ApplyPause() {
    if (!DataRT || !CommObject)
        return;
    if (Paused) {
        CommObject->Monitoring = 0;
        DataRT->ShowReceiving = 0;
    } else {
        CommObject->Monitoring = 1;
        // Resuming goes back to the user's setting, so receiving that was switched off there stays
        // hidden after a pause.
        DataRT->ShowReceiving = Settings.ShowReceiving == 1 ? 1 : 0;
    }
    // Both check marks are set from Paused, since the command can come from the button or the
    // menu. An action ignores setChecked until it is checkable.
    ToolButton2->setChecked(Paused);
    N37->setCheckable(true);
    N37->setChecked(Paused);
}

void TMainForm::ToolButton2Click() {
    Paused = !Paused;
    ApplyPause();
}
void TMainForm::N37Click() {
    ToolButton2Click();
}

void TMainForm::ToolButton28Click() {
    FlipSetting(Settings.DTREnabled);
}
void TMainForm::ToolButton29Click() {
    FlipSetting(Settings.RTSEnabled);
}

void TMainForm::N36Click() {
    // This is the send window's own ToolButton1, not the main window's button of that name, which
    // opens and closes the port.
    Forms.SendForm->ToolButton1Click();
}
