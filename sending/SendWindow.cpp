#include "sending/SendWindow.h"

#include "base/MessageBox.h"
#include "views/Handlers.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"
#include "record/SettingsRecord.h"
#include "sending/Checksum.h"
#include "sending/ChecksumEdit.h"
#include "views/DockTitlePanel.h"
#include "views/ToolButtons.h"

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
    resize(250, 596);

    RichSend = new platform::RichEdit(this);
    RichSend->setObjectName("RichSend");
    RichSend->setAccessibleName("Send editor");
    RichSend->SetWordWrap(false);

    Panel1 = new DockTitlePanel(windowTitle(), this);
    Panel1->hide();
    SpeedButton1 = Panel1->dockedCloseButton;

    buildSendBar();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(RichSend, 1);
    column->addWidget(SendBar);

    platform::ConnectHandler(SpeedButton1, &QToolButton::clicked, this,
                             &SendWindow::SpeedButton1Click);
    platform::ConnectHandler(Panel1, &DockTitlePanel::pressed, this, &SendWindow::Panel1Click);
}

void SendWindow::buildSendBar() {
    SendBar = new QToolBar(this);
    SendBar->setObjectName("SendBar");
    SendBar->setIconSize(QSize(16, 16));
    SendBar->setMovable(false);
    SendBar->setFloatable(false);

    AddSeparator(SendBar, "ToolButton10");
    ToolButton1 =
        AddToolButton(SendBar, "ToolButton1", "Send cursor line or selected text(F5)", Img::Send);
    AddSeparator(SendBar, "ToolButton11");
    ToolButton2 =
        AddToolButton(SendBar, "ToolButton2", "Period To Send", Img::Periodic, ButtonKind::Check);
    ToolButton3 =
        AddToolButton(SendBar, "ToolButton3", "Trigger Send", Img::Trigger, ButtonKind::Check);
    AddSeparator(SendBar, "ToolButton5");

    ToolButton7 = new QToolButton(SendBar);
    ToolButton7->setObjectName("ToolButton7");
    ToolButton7->setText("Checksum");
    ToolButton7->setToolTip("Checksum");
    ToolButton7->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton7->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButton7->setAutoRaise(true);
    ToolButton7->setFocusPolicy(Qt::TabFocus);
    SendBar->addWidget(ToolButton7);
    buildChecksumMenu();
    ToolButton7->setMenu(PopupMenu1);

    AddSeparator(SendBar, "ToolButton9");
    ToolButton8 =
        AddToolButton(SendBar, "ToolButton8", "ASCII Send", Img::AsciiSend, ButtonKind::Check);

    using Handler = void (SendWindow::*)();
    const std::pair<QToolButton*, Handler> clicks[] = {
        {ToolButton1, &SendWindow::ToolButton1Click},
        {ToolButton7, &SendWindow::ToolButton7Click},
    };
    for (const auto& [button, handler] : clicks)
        platform::ConnectHandler(button, &QToolButton::clicked, this, handler);
    // The check buttons show settings and run their command on every change of their state
    // (a click, a key, a screen reader's "toggle" action), then show the settings again.
    ConnectCheck(
        ToolButton2, this, [] { return Settings.PeriodicEnabled != 0; },
        [this] { ToolButton2Click(); });
    ConnectCheck(
        ToolButton3, this,
        [] { return Settings.TimingTriggerEnabled || Settings.ReceiveTriggerEnabled; },
        [this] { ToolButton3Click(); });
    ConnectCheck(
        ToolButton8, this, [] { return Settings.AsciiSend != 0; }, [this] { ToolButton8Click(); });
    platform::ConnectHandler(PopupMenu1, &QMenu::aboutToShow, this, &SendWindow::PopupMenu1Popup);
}

void SendWindow::buildChecksumMenu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    ChecksumGroup = new QActionGroup(PopupMenu1);
    // At most one mark: a separator kind read from the settings marks none.
    ChecksumGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Item positions are the stored checksum kinds, separators included.
    for (int kind = 0; kind < int(ChecksumKinds.size()); ++kind) {
        const ChecksumKindInfo& info = ChecksumKinds[kind];
        QAction* item = info.separator ? PopupMenu1->addSeparator()
                                       : PopupMenu1->addAction(QString::fromUtf8(info.caption));
        item->setObjectName(info.menuItem);
        if (info.separator)
            continue;
        item->setCheckable(true);
        ChecksumGroup->addAction(item);
        platform::ConnectHandler(item, &QAction::triggered, this,
                                 [this, kind] { ChecksumItemClick(kind); });
    }
    ChecksumItem(0)->setChecked(true);
}

QAction* SendWindow::ChecksumItem(int kind) const {
    const auto items = PopupMenu1->actions();
    return kind >= 0 && kind < items.size() ? items[kind] : nullptr;
}

void SendWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    platform::RunHandler([this] { FormShow(); }, this);
}

void SendWindow::Panel1Click() {
    RichSend->setFocus(Qt::MouseFocusReason);
}

// Sending, the checksum, the settings panels and the stored layout belong to the send engine
// and the settings record; their wiring fills these in.
namespace {
void Run(const std::function<void()>& command) {
    if (command)
        command();
}
} // namespace

void SendWindow::ToolButton1Click() {
    Run(OnSendCursorLine);
}
void SendWindow::ToolButton2Click() {
    Run(OnPeriodicSettings);
}
void SendWindow::ToolButton3Click() {
    Run(OnTriggerSettings);
}
void SendWindow::ToolButton7Click() {
    if (!ApplyChecksum(*RichSend, Settings.ChecksumKind))
        platform::ShowMessageBox({"Check", ChecksumNotHexText, platform::MsgIcon::Warning,
                                  platform::MsgButtons::Ok, this});
}
void SendWindow::ToolButton8Click() {
    Run(OnAsciiSwitch);
}
void SendWindow::PopupMenu1Popup() {
    for (QAction* item : ChecksumGroup->actions())
        item->setChecked(false);
    if (QAction* item = ChecksumItem(int(Settings.ChecksumKind)); item && item->isCheckable())
        item->setChecked(true);
}
void SendWindow::ChecksumItemClick(int kind) {
    Settings.ChecksumKind = uint32_t(kind);
    ShowChecksumCaption();
    ToolButton7Click();
}
void SendWindow::SpeedButton1Click() {
    Run(OnHide);
}
void SendWindow::FormShow() {
    if (Settings.ChecksumKind > kLastChecksumKind)
        Settings.ChecksumKind = kLastChecksumKind;
    ShowChecksumCaption();
}
// A separator kind keeps the caption the button has.
void SendWindow::ShowChecksumCaption() {
    if (const std::optional<std::string> caption = ChecksumButtonCaption(Settings.ChecksumKind))
        checksumCaption_ = QString::fromStdString(*caption);
    ToolButton7->setToolTip(checksumCaption_);
    ToolButton7->setAccessibleName(checksumCaption_);
    FitChecksumCaption();
}

// The room is what the bar's width leaves after its margins, the other visible controls with
// their spacing and the button's own frame and arrow; the caption is cut with an ellipsis to fit
// it, and shown whole again once the window is wide enough.
void SendWindow::FitChecksumCaption() {
    const QFontMetrics metrics = ToolButton7->fontMetrics();
    const int spacing = SendBar->layout()->spacing();
    const int chrome =
        ToolButton7->sizeHint().width() - metrics.horizontalAdvance(ToolButton7->text());
    int others = 0;
    for (QAction* item : SendBar->actions()) {
        QWidget* control = SendBar->widgetForAction(item);
        if (control && control != ToolButton7 && item->isVisible())
            others += control->sizeHint().width() + spacing;
    }
    const QMargins outer = SendBar->contentsMargins();
    const QMargins inner = SendBar->layout()->contentsMargins();
    const int room = width() - outer.left() - outer.right() - inner.left() - inner.right() -
                     others - chrome - spacing;
    ToolButton7->setText(metrics.elidedText(checksumCaption_, Qt::ElideRight, std::max(room, 0)));
}

void SendWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitChecksumCaption();
}
void SendWindow::FormClose() {
    Run(OnHide);
}
