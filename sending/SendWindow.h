#pragma once
// The send window: an editor whose every line is one unit of sending, and below it the send
// toolbar (send, periodic and triggered sending, checksum, ASCII mode). It floats or docks into
// the main window; while docked its title panel shows the caption and a close button.
// GUI thread only.

#include <QWidget>

#include <functional>

namespace platform {
class RichEdit;
}
class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;
class DockTitlePanel;

class SendWindow : public QWidget {
    Q_OBJECT
public:
    explicit SendWindow(QWidget* parent = nullptr);

    platform::RichEdit* RichSend = nullptr;
    QToolBar* SendBar = nullptr;
    QToolButton* ToolButton1 = nullptr; // send the cursor line or the selection
    QToolButton* ToolButton2 = nullptr; // periodic send (shows the setting, check style)
    QToolButton* ToolButton3 = nullptr; // trigger send (shows the setting, check style)
    QToolButton* ToolButton7 = nullptr; // checksum: button part applies, arrow part chooses
    QToolButton* ToolButton8 = nullptr; // ASCII send
    QMenu* PopupMenu1 = nullptr;        // the checksum kinds, one radio group
    QActionGroup* ChecksumGroup = nullptr;
    // The title panel lives in the dock that holds this window once the main window docks it.
    DockTitlePanel* Panel1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    // The checksum menu item at a position of the kinds table (separators included), or null.
    QAction* ChecksumItem(int kind) const;

    // The commands act on the send engine and the settings, which the main window owns: it sets
    // these when it takes the window.
    std::function<void()> OnSendCursorLine;
    std::function<void()> OnAsciiSwitch;
    std::function<void()> OnPeriodicSettings;
    std::function<void()> OnTriggerSettings;
    std::function<void()> OnHide;

    // Handlers.
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    // Writes the checksum of the stored kind behind the caret line's data or the selection.
    void ToolButton7Click();
    void ToolButton8Click();
    void PopupMenu1Popup();
    void ChecksumItemClick(int kind); // every checksum menu item, given its position
    void SpeedButton1Click();
    void FormShow();
    void FormClose();
    // Puts the keyboard focus into the send editor.
    void Panel1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void buildSendBar();
    void buildChecksumMenu();
    // "Check " and the stored kind's name on ToolButton7.
    void ShowChecksumCaption();
    // The button shows as much of its caption as leaves room for the other buttons of the bar
    // (its hint and accessible name hold all of it): a long kind name must not push the button
    // off the bar into the overflow menu.
    void FitChecksumCaption();
    QString checksumCaption_ = "Checksum";
};
