/*
 * Builds the main window's status bar and rewrites it ten times a second. The builder lays out six
 * text panels and five lamps and starts the timer; each tick then reads the send queue, the
 * connection and the send engine and writes their figures into the panels. Panels are addressed by
 * their place in the design table, so that order and the indexes used in the tick must change
 * together. The tick also corrects settings and check marks, refills an empty port choice and
 * trims the views. It can run before the engine exists, so everything that needs the engine sits
 * behind a test of DataRT.
 */
#include "mainwindow/DataSourceUnit.h"
#include "mainwindow/MainForm.h"
#include "platform/qt/RichEdit.h"
#include "sending/SendForm.h"
#include "serial/SendClass.h"
#include "serial/TKivScomm.h"
#include "tools/DockTitlePanel.h"
#include "tools/FindForm.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QToolButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

struct PanelDesign {
    int width;
    // Stands until the tick first writes the panel. Panels 4 and 5 are not written there and keep
    // this text.
    const char* text;
    bool bevel;
};

// Send backlog, transmitted and received counts, caret position, then two spare panels.
constexpr PanelDesign kPanels[6] = {
    {110, "F1 for help", true}, {100, "TX: 65536", true}, {100, "RX: 65536", true},
    {200, "  ", true},          {100, "", false},         {50, "", true},
};

// A status panel takes its design width when there is room and gives way when the window is
// narrower, so the panels never force a minimum width on the main window.
class TStatusPanel : public QLabel {
public:
    TStatusPanel(const QString& text, int width, QWidget* parent)
        : QLabel(text, parent), width_(width) {
        setMaximumWidth(width);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    // The width does not follow the text, so a counter that gains a digit does not push the panels
    // to its right.
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

// The enabled state is the light: Qt draws the text of a disabled label greyed, and the tick only
// has to switch that state.
QLabel* Lamp(QWidget* owner, const char* text) {
    auto* lamp = new QLabel(text, owner);
    lamp->setObjectName(QStringLiteral("Lamp%1").arg(text));
    lamp->setAccessibleName(QStringLiteral("%1 lamp").arg(text));
    // A port that is not open has every lamp off.
    lamp->setEnabled(false);
    return lamp;
}

} // namespace

void TMainForm::buildStatusBar() {
    StatusBarMY1 = new QStatusBar(this);
    StatusBarMY1->setObjectName("StatusBarMY1");
    StatusBarMY1->setSizeGripEnabled(true);
    setStatusBar(StatusBarMY1);
    // QStatusBar has no signal for a double click, so the window watches the bar's events itself.
    StatusBarMY1->installEventFilter(this);

    for (int i = 0; i < 6; ++i) {
        auto* panel = new TStatusPanel(kPanels[i].text, kPanels[i].width, StatusBarMY1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(kPanels[i].bevel ? QFrame::StyledPanel : QFrame::NoFrame);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        StatusBarMY1->addWidget(panel);
        StatusPanels[i] = panel;
    }

    auto* lamps = new QWidget(StatusBarMY1);
    lamps->setObjectName("Lamps");
    auto* row = new QHBoxLayout(lamps);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(5);
    LampDTR = Lamp(lamps, "DTR");
    LampRTS = Lamp(lamps, "RTS");
    LampDSR = Lamp(lamps, "DSR");
    LampCTS = Lamp(lamps, "CTS");
    LampRLSD = Lamp(lamps, "RLSD");
    row->addWidget(LampDTR);
    row->addWidget(LampRTS);
    row->addSpacing(5); // the modem-status lamps stand a little apart from the control lines
    row->addWidget(LampDSR);
    row->addWidget(LampCTS);
    row->addWidget(LampRLSD);
    // Permanent widgets stand at the right end and stay visible when a temporary message covers
    // the panels.
    StatusBarMY1->addPermanentWidget(lamps);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
}

// Ten times a second: counters, send backlog, caret position, lamps, the marks of periodic and
// triggered sending once they stopped by themselves, and the line limit of the two views.
void TMainForm::Timer1Timer() {
    // Every tick in the background sets the count to 2; once the window is active it runs 2, 1, 0,
    // with a repaint at each step down, and then rests.
    if (isActiveWindow()) {
        if (FocusRepaintTicks > 0) {
            --FocusRepaintTicks;
            RichShow->viewport()->update();
        }
    } else {
        FocusRepaintTicks = 2;
    }
    // Without a chosen port the list is refilled on each tick until it has an item, so a device
    // plugged in later is selected without the user's help.
    if (CBoxPort->currentIndex() < 0) {
        FillPortList();
        if (CBoxPort->count() > 0)
            CBoxPort->setCurrentIndex(0);
    }
    if (DataRT) {
        ReportDeviceLost();
        // From five send errors on, both counters give way to the word Error; they return once the
        // count is below five.
        if (SendQueue->SendErrorCount.load() >= 5) {
            StatusPanels[1]->setText("TX: Error");
            StatusPanels[2]->setText("RX: Error");
        } else {
            StatusPanels[1]->setText(QString("TX: %1").arg(CommObject->TxCount.load()));
            StatusPanels[2]->setText(QString("RX: %1").arg(CommObject->RxCount.load()));
        }
        const QString mode = DataRT->ActiveIsHex ? "Hex" : "Asc";
        // While the send editor is the active one, panel 3 is left as it was and keeps the last
        // figures of another view.
        if (DataRT->ActiveEdit == Forms.SendForm->RichSend) {
            const QString caption = "Send" + QString(" [%1: Ln:%2 Col:%3 Sel:%4]")
                                                 .arg(mode)
                                                 .arg(DataRT->CaretLine)
                                                 .arg(DataRT->CaretColumn)
                                                 .arg(DataRT->SelectionCount);
            Forms.SendForm->setWindowTitle(caption);
            Forms.SendForm->Panel1->SetCaption(caption);
            SendDock->setWindowTitle(caption);
        } else {
            StatusPanels[3]->setText(QString("%1: Ln:%2  Col:%3  Sel:%4")
                                         .arg(mode)
                                         .arg(DataRT->CaretLine)
                                         .arg(DataRT->CaretColumn)
                                         .arg(DataRT->SelectionCount));
        }
        const size_t waiting = SendQueue->Size();
        // A single waiting entry counts as no backlog: sizes 0 and 1 both show "Wait: 0", size 2
        // shows "Wait: 2".
        StatusPanels[0]->setText(QString("Wait: %1").arg(waiting < 2 ? 0 : waiting));

        const platform::TComPort& port = CommObject->Port;
        const bool open = port.Connected();
        // DTR and RTS light only when their control is set to Enable, not in any other mode. The
        // other three follow flags kept by the connection, so the test for an open port is what
        // darkens them after closing.
        LampDTR->setEnabled(open && port.DtrControl() == platform::TDTRFlowControl::Enable);
        LampRTS->setEnabled(open && port.RtsControl() == platform::TRTSFlowControl::Enable);
        LampDSR->setEnabled(open && CommObject->DsrOn.load());
        LampCTS->setEnabled(open && CommObject->CtsOn.load());
        LampRLSD->setEnabled(open && CommObject->RlsdOn.load());

        if (!DataRT->PeriodicTimer->Enabled()) {
            Settings.PeriodicEnabled = 0;
            Forms.SendForm->ToolButton2->setChecked(false);
            N44->setChecked(false);
        }
        // One button and one menu item stand for both kinds of trigger, so both settings are
        // cleared together.
        if (!DataRT->TriggersArmed) {
            Settings.TimingTriggerEnabled = 0;
            Settings.ReceiveTriggerEnabled = 0;
            Forms.SendForm->ToolButton3->setChecked(false);
            N45->setChecked(false);
        }
    }
    // Runs without an engine too. A view is cut only once it exceeds ViewLineLimit, and then down
    // to ViewLinesKept.
    for (platform::RichEdit* view : {RichShow, Forms.FindForm->RichFind}) {
        if (serial::ContentLineCount(*view) > ViewLineLimit)
            serial::KeepLastLines(*view, ViewLinesKept);
    }
}

// The panels show the zeros at the next tick. The send error count is not touched, so a displayed
// Error stays.
void TMainForm::StatusBarMY1DblClick() {
    if (DataRT) {
        CommObject->RxCount = 0;
        CommObject->TxCount = 0;
    }
}
