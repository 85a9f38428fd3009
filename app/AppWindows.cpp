#include "app/AppWindows.h"

#include "sending/SendWindow.h"
#include "sending/TimingDialog.h"
#include "settings/AutoSaveDialog.h"
#include "settings/FilterDialog.h"
#include "settings/PortAndColourDialog.h"
#include "tools/AboutWindow.h"
#include "tools/AsciiTableWindow.h"
#include "tools/ConverterWindow.h"
#include "tools/FindDialog.h"
#include "tools/PrintPreviewWindow.h"
#include "tools/SearchOutputWindow.h"
#include "tools/ValuePopup.h"
#include "views/AccessibleEvents.h"
#include "views/PlainTextEditAccessible.h"

std::unique_ptr<MainWindow> CreateWindows(const std::function<void(QWidget*)>& onCreated) {
    const auto created = [&](auto* window) {
        if (onCreated)
            onCreated(window);
        return window;
    };
    // Before any window: open menus and popups are reachable from the application's root.
    views::InstallApplicationAccessibility();
    views::InstallPlainTextEditAccessibility();
    auto main = std::unique_ptr<MainWindow>(created(new MainWindow));
    MainWindow* owner = main.get();

    OtherWindows forms;
    forms.sendWindow = created(new SendWindow(owner));
    forms.timingDialog = created(new TimingDialog(owner));
    forms.valuePopup = created(new ValuePopup(owner));
    forms.searchOutput = created(new SearchOutputWindow(owner));
    forms.filterDialog = created(new FilterDialog(owner));
    forms.findDialog = created(new FindDialog(owner));
    forms.portAndColourDialog = created(new PortAndColourDialog(owner));
    forms.autoSaveDialog = created(new AutoSaveDialog(owner));
    forms.printPreview = created(new PrintPreviewWindow(owner));
    forms.converter = created(new ConverterWindow(owner));
    forms.asciiTable = created(new AsciiTableWindow(owner));
    forms.aboutWindow = created(new AboutWindow(owner));
    owner->AttachWindows(forms);
    return main;
}
