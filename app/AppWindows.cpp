#include "app/AppWindows.h"

#include "platform/qt/AccessibleEvents.h"
#include "platform/qt/PlainTextEditAccessible.h"
#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/PortAndColourDialog.h"
#include "settings/FilterDialog.h"
#include "settings/AutoSaveDialog.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/FindDialog.h"
#include "tools/SearchOutputWindow.h"
#include "tools/ConverterWindow.h"
#include "tools/ValuePopup.h"
#include "tools/PrintPreviewWindow.h"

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
