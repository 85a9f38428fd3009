#pragma once
// The search output window: the lines "Find All" collects, in a rich view the user reads, copies,
// saves or prints. It floats or docks into the main window; while docked its title panel shows
// the caption and a close button. GUI thread only.

#include <QWidget>

#include <functional>

namespace views {
class TrafficView;
} // namespace views
class DockTitlePanel;

class SearchOutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchOutputWindow(QWidget* parent = nullptr);

    // The lines Find All found; the main window sets its colours and wrapping.
    views::TrafficView* outputView = nullptr;
    // The title panel lives in the dock that holds this window once the main window docks it.
    DockTitlePanel* titlePanel = nullptr;

    // Set by the main window: hiding the window is recorded in the settings.
    std::function<void()> OnHide;
    // The title panel's close button and the closed dock ask the main window's docking rules
    // to hide the window.
    void RequestHide();

private:
    void buildUi();
    // A press on the title panel puts the keyboard focus into the search output.
    void FocusOutput();
};
