#pragma once
// The dock sites of the main window and the two windows that dock there, the send window
// (SendDock, at the left on a first start) and the search output (FindDock, at the bottom):
// putting a window into its dock, its size on a first start, the stored sides and sizes of the
// settings record, and showing or hiding them. GUI thread only.

#include <cstdint>

class QDockWidget;
class QMainWindow;
class QWidget;
class TDockTitlePanel;
struct TSettingsRecord;

class TDockLayout {
public:
    // Makes the two docks, children of the window; top and bottom sites span its whole width.
    explicit TDockLayout(QMainWindow& window);

    QDockWidget* SendDock = nullptr;
    QDockWidget* FindDock = nullptr;

    // Puts a window into its dock with the window's title panel as the dock's title bar, so the
    // docked window shows its caption and close button and is dragged out by that panel.
    static void Dock(QDockWidget* dock, QWidget* form, TDockTitlePanel* titlePanel);
    // The sizes of a first start; the stored layout replaces them once it is restored.
    void SetFirstStartSizes();
    // Docks each window at its stored side with its stored size; a floating window, or a side
    // code that docks nowhere, leaves it where it is.
    void Restore(const TSettingsRecord& settings);
    // A hidden window keeps its dock side and size and comes back there.
    void ShowWindows(bool send, bool find);

private:
    void RestoreDock(QDockWidget* dock, int32_t side, int32_t width, int32_t height);

    QMainWindow& window_;
};
