/*
 * Builds the send window's editor and toolbar and connects the buttons. The send, periodic,
 * trigger and ASCII buttons call hooks, while the checksum button edits the text directly, with
 * the kind held in the shared Settings. A kind is a position in ChecksumKinds and also in the
 * menu, so both must keep the same order. Showing the window reads the kind and sets the caption;
 * each resize fits that caption to the bar again.
 */
#include "sending/SendWindow.h"

#include "base/MessageBox.h"
#include "record/SettingsRecord.h"
#include "sending/Checksum.h"
#include "sending/ChecksumEdit.h"
#include "views/DockTitlePanel.h"
#include "views/Handlers.h"
#include "views/RichEdit.h"
#include "views/ToolButtons.h"
#include "views/TrafficView.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QLayout>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

SendWindow::SendWindow(QWidget* parent) : QWidget(parent) {
    buildUi();
}

void SendWindow::buildUi() {
    setObjectName("sendWindow");
    setWindowTitle("Send");
    // The widget is still hidden, so Qt holds the resize event back until it is shown. By then the
    // toolbar and the checksum button exist, which FitChecksumCaption dereferences.
    resize(250, 596);

    sendEditor = new views::RichEdit(this);
    sendEditor->setObjectName("sendEditor");
    sendEditor->setAccessibleName("Send editor");
    sendEditor->SetWordWrap(false);

    sendTitlePanel = new DockTitlePanel(windowTitle(), this);
    sendTitlePanel->setObjectName("sendTitlePanel");
    sendTitlePanel->hide();

    buildSendBar();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(sendEditor, 1);
    column->addWidget(sendToolBar);

    views::ConnectHandler(sendTitlePanel->dockedCloseButton, &QToolButton::clicked, this,
                          &SendWindow::RequestHide);
    views::ConnectHandler(sendTitlePanel, &DockTitlePanel::pressed, this, &SendWindow::FocusEditor);
}

// Sending, the settings panels and the stored layout belong to the send engine and the settings
// record; the main window's wiring fills the hooks in.
namespace {
// An unset hook does nothing, where calling an empty std::function would throw. The handlers read
// the hook when they run, so it may be set after construction.
void Run(const std::function<void()>& command) {
    if (command)
        command();
}
} // namespace

void SendWindow::buildSendBar() {
    sendToolBar = new QToolBar(this);
    sendToolBar->setObjectName("sendToolBar");
    sendToolBar->setIconSize(QSize(16, 16));
    sendToolBar->setMovable(false);
    sendToolBar->setFloatable(false);

    AddSeparator(sendToolBar);
    sendLineButton = AddToolButton(sendToolBar, "sendLineButton",
                                   "Send cursor line or selected text(F5)", Img::Send);
    AddSeparator(sendToolBar);
    periodicSendButton = AddToolButton(sendToolBar, "periodicSendButton", "Period To Send",
                                       Img::Periodic, ButtonKind::Check);
    triggerSendButton = AddToolButton(sendToolBar, "triggerSendButton", "Trigger Send",
                                      Img::Trigger, ButtonKind::Check);
    AddSeparator(sendToolBar);

    checksumButton = new QToolButton(sendToolBar);
    checksumButton->setObjectName("checksumButton");
    checksumButton->setText("Checksum");
    checksumButton->setToolTip("Checksum");
    checksumButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    checksumButton->setPopupMode(QToolButton::MenuButtonPopup);
    checksumButton->setAutoRaise(true);
    // A click leaves the keyboard focus where it is, for instance in the editor, while Tab still
    // reaches the button.
    checksumButton->setFocusPolicy(Qt::TabFocus);
    sendToolBar->addWidget(checksumButton);
    // Must come before setMenu and the aboutToShow connection below, as it creates checksumMenu.
    buildChecksumMenu();
    checksumButton->setMenu(checksumMenu);

    AddSeparator(sendToolBar);
    asciiSendButton = AddToolButton(sendToolBar, "asciiSendButton", "ASCII Send", Img::AsciiSend,
                                    ButtonKind::Check);

    views::ConnectHandler(sendLineButton, &QToolButton::clicked, this,
                          [this] { Run(OnSendCursorLine); });
    views::ConnectHandler(checksumButton, &QToolButton::clicked, this,
                          &SendWindow::ApplyStoredChecksum);
    // The check buttons show settings and run their command on every change of their state
    // (a click, a key, a screen reader's "toggle" action), then show the settings again.
    ConnectCheck(
        periodicSendButton, this, [] { return Settings.PeriodicEnabled != 0; },
        [this] { Run(OnPeriodicSettings); });
    // Checked when either trigger is on: with the timing trigger off and the receive trigger on,
    // the button is still down.
    ConnectCheck(
        triggerSendButton, this,
        [] { return Settings.TimingTriggerEnabled || Settings.ReceiveTriggerEnabled; },
        [this] { Run(OnTriggerSettings); });
    ConnectCheck(
        asciiSendButton, this, [] { return Settings.AsciiSend != 0; },
        [this] { Run(OnAsciiSwitch); });
    views::ConnectHandler(checksumMenu, &QMenu::aboutToShow, this,
                          &SendWindow::MarkStoredChecksumKind);
}

void SendWindow::buildChecksumMenu() {
    checksumMenu = new QMenu(this);
    checksumMenu->setObjectName("checksumMenu");
    checksumKindGroup = new QActionGroup(checksumMenu);
    checksumKindGroup->setObjectName("checksumKindGroup");
    // At most one mark: a separator kind read from the settings marks none.
    checksumKindGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Item positions are the stored checksum kinds, separators included.
    for (int kind = 0; kind < int(ChecksumKinds.size()); ++kind) {
        const ChecksumKindInfo& info = ChecksumKinds[kind];
        QAction* item = info.separator ? checksumMenu->addSeparator()
                                       : checksumMenu->addAction(QString::fromUtf8(info.caption));
        item->setObjectName(info.objectName);
        // A separator takes up its position but gets no handler and no place in the group, so it
        // cannot be chosen.
        if (info.separator)
            continue;
        item->setCheckable(true);
        checksumKindGroup->addAction(item);
        views::ConnectHandler(item, &QAction::triggered, this,
                              [this, kind] { ChooseChecksumKind(kind); });
    }
    // setChecked emits no triggered signal, so this mark neither stores a kind nor touches the
    // editor.
    ChecksumItem(0)->setChecked(true);
}

// Works by position because actions() returns the items in the order they were added; an action
// put in between would shift the kinds after it. A stored kind too large for int arrives negative
// and gives null.
QAction* SendWindow::ChecksumItem(int kind) const {
    const auto items = checksumMenu->actions();
    return kind >= 0 && kind < items.size() ? items[kind] : nullptr;
}

void SendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    base::RunHandler([this] { ShowStoredChecksumKind(); }, this);
}

void SendWindow::FocusEditor() {
    sendEditor->setFocus(Qt::MouseFocusReason);
}

void SendWindow::ApplyStoredChecksum() {
    if (!ApplyChecksum(*sendEditor, Settings.ChecksumKind))
        base::ShowMessageBox(
            {"Check", ChecksumNotHexText, base::MsgIcon::Warning, base::MsgButtons::Ok, this});
}
// Clearing first matters for a separator kind, which sets no mark afterwards. Marking at each
// opening also restores the mark after a click on the marked item, which an ExclusiveOptional
// group lets go off.
void SendWindow::MarkStoredChecksumKind() {
    for (QAction* item : checksumKindGroup->actions())
        item->setChecked(false);
    if (QAction* item = ChecksumItem(int(Settings.ChecksumKind)); item && item->isCheckable())
        item->setChecked(true);
}
// The kind is stored first because both calls below read it from Settings. It stays chosen even if
// the data is then refused as not hexadecimal.
void SendWindow::ChooseChecksumKind(int kind) {
    Settings.ChecksumKind = uint32_t(kind);
    ShowChecksumCaption();
    ApplyStoredChecksum();
}
void SendWindow::RequestHide() {
    Run(OnHide);
}
// The limited value is written back to Settings, so later clicks on the button use it as well.
void SendWindow::ShowStoredChecksumKind() {
    if (Settings.ChecksumKind > kLastChecksumKind)
        Settings.ChecksumKind = kLastChecksumKind;
    ShowChecksumCaption();
}
// A separator kind keeps the caption the button has.
void SendWindow::ShowChecksumCaption() {
    if (const std::optional<std::string> caption = ChecksumButtonCaption(Settings.ChecksumKind))
        checksumCaption_ = QString::fromStdString(*caption);
    checksumButton->setToolTip(checksumCaption_);
    checksumButton->setAccessibleName(checksumCaption_);
    FitChecksumCaption();
}

// The room is what the bar's width leaves after its margins, the other visible controls with
// their spacing and the button's own frame and arrow; the caption is cut with an ellipsis to fit
// it, and shown whole again once the window is wide enough.
void SendWindow::FitChecksumCaption() {
    const QFontMetrics metrics = checksumButton->fontMetrics();
    const int spacing = sendToolBar->layout()->spacing();
    // Hint and advance are measured on the same text, so the difference is the same whether the
    // caption is cut or whole at the moment.
    const int chrome =
        checksumButton->sizeHint().width() - metrics.horizontalAdvance(checksumButton->text());
    int others = 0;
    for (QAction* item : sendToolBar->actions()) {
        QWidget* control = sendToolBar->widgetForAction(item);
        if (control && control != checksumButton && item->isVisible())
            others += control->sizeHint().width() + spacing;
    }
    const QMargins outer = sendToolBar->contentsMargins();
    const QMargins inner = sendToolBar->layout()->contentsMargins();
    // With width 250, margins of 8 in total, others 130, chrome 24 and spacing 4, 84 pixels remain
    // for the text.
    const int room = width() - outer.left() - outer.right() - inner.left() - inner.right() -
                     others - chrome - spacing;
    // Cut from the whole checksumCaption_ and not from the shown text, so repeated resizes lose
    // nothing.
    checksumButton->setText(
        metrics.elidedText(checksumCaption_, Qt::ElideRight, std::max(room, 0)));
}

void SendWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitChecksumCaption();
}
