/*
 * Builds the whole set of windows in one pass and hands it back through the main window. Each
 * window goes through one small helper that reports it to the optional callback. The other windows
 * take the main window as their constructor argument, so it has to exist first, and they are
 * gathered in one OtherWindows record that is passed on at the end.
 */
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
    // Generic so that each pointer comes back with its own type and fits its field in
    // OtherWindows.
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

    OtherWindows others;
    others.sendWindow = created(new SendWindow(owner));
    others.timingDialog = created(new TimingDialog(owner));
    others.valuePopup = created(new ValuePopup(owner));
    others.searchOutput = created(new SearchOutputWindow(owner));
    others.filterDialog = created(new FilterDialog(owner));
    others.findDialog = created(new FindDialog(owner));
    others.portAndColourDialog = created(new PortAndColourDialog(owner));
    others.autoSaveDialog = created(new AutoSaveDialog(owner));
    others.printPreview = created(new PrintPreviewWindow(owner));
    others.converter = created(new ConverterWindow(owner));
    others.asciiTable = created(new AsciiTableWindow(owner));
    others.aboutWindow = created(new AboutWindow(owner));
    // Until this call the main window has not been given the others, so its constructor and the
    // callbacks above run before it can use them.
    owner->AttachWindows(others);
    return main;
}
