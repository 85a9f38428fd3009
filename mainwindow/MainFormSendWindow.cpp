// The send window's commands: they act on the send engine and the settings, which the main
// window owns.

#include "mainwindow/DataSourceUnit.h"
#include "mainwindow/MainForm.h"
#include "sending/SendForm.h"
#include "sending/SetForm.h"
#include "serial/SendClass.h"
#include "tools/FindForm.h"

#include <QFrame>
#include <QToolButton>

void TMainForm::WireSendForm() {
    TSendForm* send = Forms.SendForm;
    send->OnSendCursorLine = [this] {
        if (DataRT)
            DataRT->SendCursorLine();
    };
    send->OnAsciiSwitch = [this] { FlipSetting(Settings.AsciiSend); };
    // The two buttons show settings and switch nothing: a click puts the button back to what the
    // settings say and opens the panel where they are changed.
    send->OnPeriodicSettings = [this, send] {
        send->ToolButton2->setChecked(Settings.PeriodicEnabled);
        ShowSetFormPanel(Forms.SetForm->Panel1, "Send data periodically");
    };
    send->OnTriggerSettings = [this, send] {
        send->ToolButton3->setChecked(Settings.TimingTriggerEnabled ||
                                      Settings.ReceiveTriggerEnabled);
        ShowSetFormPanel(Forms.SetForm->Panel3, "Send data conditionally");
    };
    send->OnHide = [this] {
        Settings.SendWindowVisible = 0;
        ApplyViewState();
    };
    Forms.FindForm->OnHide = [this] {
        Settings.FindWindowVisible = 0;
        ApplyViewState();
    };
}
