// The commands of the send window and the search output window: they act on the send engine and
// the settings, which the main window owns.

#include "mainwindow/MainForm.h"
#include "record/SettingsRecord.h"
#include "sending/SendForm.h"
#include "tools/FindForm.h"

void TMainForm::WireSendForm() {
    TSendForm* send = Forms.SendForm;
    send->OnSendCursorLine = [this] { SendCursorLine(); };
    send->OnAsciiSwitch = [this] { SwitchAsciiSend(); };
    send->OnPeriodicSettings = [this] { ShowPeriodicSendSettings(); };
    send->OnTriggerSettings = [this] { ShowTriggerSendSettings(); };
    send->OnHide = [this] { HideSendWindow(); };
    Forms.FindForm->OnHide = [this] { HideFindWindow(); };
}
