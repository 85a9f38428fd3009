#include "app/AppWindows.h"

#include "platform/qt/AccessibleEvents.h"
#include "platform/qt/PlainTextEditAccessible.h"
#include "sending/SendForm.h"
#include "sending/SetForm.h"
#include "settings/BColorSetForm.h"
#include "settings/FilterForm.h"
#include "settings/TimeSaveForm.h"
#include "tools/AboutForm.h"
#include "tools/AscForm.h"
#include "tools/FindDialog.h"
#include "tools/FindForm.h"
#include "tools/HexDecForm.h"
#include "tools/PopForm.h"
#include "tools/PrintForm.h"

std::unique_ptr<TMainForm> CreateWindows(const std::function<void(QWidget*)>& onCreated) {
    const auto created = [&](auto* window) {
        if (onCreated)
            onCreated(window);
        return window;
    };
    // Before any window: open menus and popups are reachable from the application's root.
    platform::InstallApplicationAccessibility();
    platform::InstallPlainTextEditAccessibility();
    auto main = std::unique_ptr<TMainForm>(created(new TMainForm));
    TMainForm* owner = main.get();

    TForms forms;
    forms.SendForm = created(new TSendForm(owner));
    forms.SetForm = created(new TSetForm(owner));
    forms.PopForm = created(new TPopForm(owner));
    forms.FindForm = created(new TFindForm(owner));
    forms.FilterForm = created(new TFilterForm(owner));
    forms.FindDialog = created(new TFindDialog(owner));
    forms.BColorSetForm = created(new TBColorSetForm(owner));
    forms.TimeSaveForm = created(new TTimeSaveForm(owner));
    forms.PrintForm = created(new TPrintForm(owner));
    forms.HexDecForm = created(new THexDecForm(owner));
    forms.AscForm = created(new TAscForm(owner));
    forms.aboutForm = created(new TaboutForm(owner));
    owner->AttachForms(forms);
    return main;
}
