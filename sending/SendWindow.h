#pragma once
// The send window: an editor whose every line is one unit of sending, and below it the send
// toolbar (send, periodic and triggered sending, checksum, ASCII mode). It floats or docks into
// the main window; while docked its title panel shows the caption and a close button.
//
// The buttons run the main window's commands through the hooks below; the checksum button and
// its menu work on the editor and the stored checksum kind themselves. Controls the main window
// needs are public, the others private (tests reach them by their object names).
// GUI thread only.

#include <QWidget>

#include <functional>

namespace views {
class RichEdit;
} // namespace views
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

    views::RichEdit* sendEditor = nullptr;
    // Check style: they show the stored settings, which the main window keeps up to date.
    QToolButton* periodicSendButton = nullptr;
    QToolButton* triggerSendButton = nullptr;
    QToolButton* asciiSendButton = nullptr;
    // The title panel lives in the dock that holds this window once the main window docks it.
    DockTitlePanel* sendTitlePanel = nullptr;

    // The commands act on the send engine and the settings, which the main window owns: it sets
    // these when it takes the window.
    std::function<void()> OnSendCursorLine;
    std::function<void()> OnAsciiSwitch;
    std::function<void()> OnPeriodicSettings;
    std::function<void()> OnTriggerSettings;
    std::function<void()> OnHide;

    // The title panel's close button and the closed dock ask the main window to hide the window.
    void RequestHide();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void buildSendBar();
    void buildChecksumMenu();
    // The checksum menu item at a position of the kinds table (separators included), or null.
    QAction* ChecksumItem(int kind) const;
    // A press on the title panel puts the keyboard focus into the send editor.
    void FocusEditor();
    // Writes the checksum of the stored kind behind the caret line's data or the selection.
    void ApplyStoredChecksum();
    // A checksum menu item, given its position: stores the kind, shows it and applies it.
    void ChooseChecksumKind(int kind);
    // The menu, as it opens, marks the stored kind.
    void MarkStoredChecksumKind();
    // A stored kind past the menu is taken as its last item; the button shows the kind.
    void ShowStoredChecksumKind();
    // "Check " and the stored kind's name on the checksum button.
    void ShowChecksumCaption();
    // The button shows as much of its caption as leaves room for the other buttons of the bar
    // (its hint and accessible name hold all of it): a long kind name must not push the button
    // off the bar into the overflow menu.
    void FitChecksumCaption();

    QToolBar* sendToolBar = nullptr;
    QToolButton* sendLineButton = nullptr; // the cursor line or the selection
    // The button part applies the stored kind, the arrow part opens the menu of kinds.
    QToolButton* checksumButton = nullptr;
    QMenu* checksumMenu = nullptr; // the checksum kinds, one radio group
    QActionGroup* checksumKindGroup = nullptr;
    QString checksumCaption_ = "Checksum";
};
