#pragma once
// The search output window: the lines "Find All" collects, in a rich view the user reads, copies,
// saves or prints. It floats or docks into the main window; while docked its title panel shows
// the caption and a close button. GUI thread only.

#include <QWidget>

#include <functional>

namespace platform {
class TrafficView;
}
class DockTitlePanel;
class QToolButton;

class SearchOutputWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchOutputWindow(QWidget* parent = nullptr);

    platform::TrafficView* RichFind = nullptr;
    // The title panel lives in the dock that holds this window once the main window docks it.
    DockTitlePanel* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    // Handlers of the docking and closing events; the docking rules fill them in.
    // Set by the main window: hiding the window is recorded in the settings.
    std::function<void()> OnHide;
    void SpeedButton1Click();
    void FormClose();

    // Puts the keyboard focus into the search output.
    void Panel1Click();

private:
    void buildUi();
};
