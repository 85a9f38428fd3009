/*
 * Draws the figures it is handed into panels, lamps and two state labels, and runs the timer that
 * asks for fresh ones. Each timeout calls the OnTick hook, whose answer sets the pace: a run of
 * quiet ticks slows the timer, while a change, or input seen by the application-wide event filter,
 * speeds it up again. The Show methods only write into the labels and start no tick themselves.
 * The lamps and the unsent note compare with what they last showed and leave the label alone when
 * nothing changed.
 */
#include "mainwindow/MainStatusBar.h"

#include "engine/Session.h"
#include "views/Handlers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

struct PanelDesign {
    const char* name;
    int width;
    const char* text;
    bool bevel;
};

// In the order of MainStatusBar::Panel.
constexpr PanelDesign kPanels[MainStatusBar::PanelCount] = {
    {"backlogPanel", 110, "F1 for help", true},
    {"txPanel", 100, "TX: 65536", true},
    {"rxPanel", 100, "RX: 65536", true},
    {"caretPanel", 200, "  ", true},
    {"sparePanel", 100, "", false},
    {"lastSparePanel", 50, "", true},
};

// Five failed sends in a row turn both counters into "Error".
constexpr int32_t ErrorSends = 5;

// A status panel takes its design width when there is room and gives way when the window is
// narrower, so the panels never force a minimum width on the main window.
class StatusPanel : public QLabel {
public:
    StatusPanel(const QString& text, int width, QWidget* parent)
        : QLabel(text, parent), width_(width) {
        setMaximumWidth(width);
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    // QLabel's own hint would reserve the width of the text; zero lets the layout squeeze the
    // panel.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

// A state text that takes the room the panels leave and ends in "..." where it does not fit, so
// a long state never pushes the counters out of sight. text() and the accessible name keep the
// whole text.
class StateLabel : public QLabel {
public:
    explicit StateLabel(QWidget* parent) : QLabel(parent) {
        // With Ignored the layout disregards the text's width, so a longer state does not ask for
        // more room.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setContentsMargins(3, 0, 3, 0);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(QPalette::WindowText));
        // Shortened at each paint from the full text, so a resize needs no stored short form.
        painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

QLabel* Lamp(QWidget* owner, const char* text) {
    auto* lamp = new QLabel(text, owner);
    lamp->setObjectName(QStringLiteral("Lamp%1").arg(text));
    lamp->setAccessibleName(QStringLiteral("%1 lamp").arg(text));
    // A port that is not open has every lamp off.
    lamp->setEnabled(false);
    // ShowLamp compares against this description, so it has to agree with the disabled look from
    // the start.
    lamp->setAccessibleDescription(QStringLiteral("off"));
    return lamp;
}

} // namespace

MainStatusBar::MainStatusBar(QWidget* parent) : QStatusBar(parent) {
    setObjectName("mainStatusBar");
    setSizeGripEnabled(true);
    buildPanels();
    buildLamps();
    PortState = new StateLabel(this);
    PortState->setObjectName("PortState");
    PortState->hide();
    // Stretch 2 here against 1 for SendState: with both visible and 300 pixels left over, they get
    // roughly 200 and 100.
    addWidget(PortState, 2);
    SendState = new StateLabel(this);
    SendState->setObjectName("SendState");
    SendState->hide();
    addWidget(SendState, 1);

    statusTimer = new QTimer(this);
    statusTimer->setObjectName("statusTimer");
    statusTimer->setInterval(BusyIntervalMs);
    views::ConnectHandler(statusTimer, &QTimer::timeout, this, [this] { Tick(); });
    statusTimer->start();
    // Needs an existing QApplication. The filter sees events of all the program's widgets, not
    // just the bar's own.
    QApplication::instance()->installEventFilter(this);
}

// A missing OnTick counts as a quiet tick. At the busy pace ten quiet ticks take about a second,
// then the interval goes from 100 to 1000 ms; one tick that reports a change resets the count and
// the pace.
void MainStatusBar::Tick() {
    if (OnTick && OnTick()) {
        quietTicks_ = 0;
        if (statusTimer->interval() != BusyIntervalMs)
            statusTimer->setInterval(BusyIntervalMs);
    } else if (++quietTicks_ >= QuietTicksBeforeRest && statusTimer->interval() != RestIntervalMs) {
        statusTimer->setInterval(RestIntervalMs);
    }
}

void MainStatusBar::Wake() {
    quietTicks_ = 0;
    // A stopped timer stays stopped. start() begins the wait afresh, so it is called only when
    // leaving the rest pace: at the busy pace, steady mouse movement would otherwise keep pushing
    // the next tick back.
    if (statusTimer->isActive() && statusTimer->interval() != BusyIntervalMs)
        statusTimer->start(BusyIntervalMs);
}

QString MainStatusBar::Shown() const {
    QString shown;
    // The line breaks keep neighbouring texts apart, so characters moving from one label to the
    // next still give a different string.
    for (const QLabel* panel : Panels)
        shown += panel->text() + '\n';
    for (const QLabel* lamp : {LampDTR, LampRTS, LampDSR, LampCTS, LampRLSD})
        shown += lamp->accessibleDescription() + '\n';
    return shown + PortState->text() + '\n' + SendState->text();
}

bool MainStatusBar::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        Wake();
        break;
    default:
        break;
    }
    // The base class lets the event through, so input is only observed and still reaches its
    // target.
    return QStatusBar::eventFilter(watched, event);
}

void MainStatusBar::buildPanels() {
    for (int i = 0; i < PanelCount; ++i) {
        auto* panel = new StatusPanel(kPanels[i].text, kPanels[i].width, this);
        panel->setObjectName(kPanels[i].name);
        panel->setFrameShape(kPanels[i].bevel ? QFrame::StyledPanel : QFrame::NoFrame);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        addWidget(panel);
        // The same index picks the design row and the stored label, so kPanels, the Panel enum and
        // the left-to-right order must change together.
        Panels[i] = panel;
    }
}

void MainStatusBar::buildLamps() {
    auto* lamps = new QWidget(this);
    lamps->setObjectName("lamps");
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
    // Permanent widgets sit at the right end and are not covered by the bar's temporary messages.
    addPermanentWidget(lamps);
}

void MainStatusBar::ShowEngine(const engine::SessionStatus& status) {
    // At a count of 4 the figures still show; at 5 both panels read "Error", until a status with a
    // lower count brings the figures back.
    if (status.SendErrorCount >= ErrorSends) {
        Panels[TxPanel]->setText("TX: Error");
        Panels[RxPanel]->setText("RX: Error");
    } else {
        Panels[TxPanel]->setText(QString("TX: %1").arg(qulonglong(status.TxCount)));
        Panels[RxPanel]->setText(QString("RX: %1").arg(qulonglong(status.RxCount)));
    }
    Panels[BacklogPanel]->setText(QString("Wait: %1").arg(status.Waiting < 2 ? 0 : status.Waiting));
    ShowUnsent(status.UnsentTexts, status.UnsentBytes);

    const bool open = status.Open;
    const auto state = [](bool on) { return on ? LampState::On : LampState::Off; };
    // Closed gives off whatever the line flag says; open without known modem lines gives unknown;
    // otherwise the lamp follows the flag.
    const auto line = [&](bool on) {
        return open && !status.ModemKnown ? LampState::Unknown : state(open && on);
    };
    // DTR and RTS come from the configured control mode, not from a reported line, so they are
    // never unknown; a mode other than Enable shows as off.
    ShowLamp(LampDTR, state(open && status.DtrControl == port::DtrMode::Enable));
    ShowLamp(LampRTS, state(open && status.RtsControl == port::RtsMode::Enable));
    ShowLamp(LampDSR, line(status.DsrOn));
    ShowLamp(LampCTS, line(status.CtsOn));
    ShowLamp(LampRLSD, line(status.RlsdOn));
}

// The accessible description doubles as the lamp's stored state: when it already matches, nothing
// is touched.
void MainStatusBar::ShowLamp(QLabel* lamp, LampState state) {
    const QString description = state == LampState::On    ? QStringLiteral("on")
                                : state == LampState::Off ? QStringLiteral("off")
                                                          : QStringLiteral("unknown");
    if (lamp->accessibleDescription() == description)
        return;
    // Unknown looks the same as off; the description and the tooltip tell them apart, and leaving
    // unknown clears the tooltip.
    lamp->setEnabled(state == LampState::On);
    lamp->setAccessibleDescription(description);
    lamp->setToolTip(
        state == LampState::Unknown
            ? QStringLiteral("%1: unknown, the port does not report it").arg(lamp->text())
            : QString());
}

void MainStatusBar::ShowUnsent(uint64_t texts, uint64_t bytes) {
    // Called on every tick: the label is touched only when the figures change.
    if (texts == unsentTexts_ && bytes == unsentBytes_)
        return;
    // Both figures start at zero while the label starts hidden, so a first call with zeros returns
    // above.
    unsentTexts_ = texts;
    unsentBytes_ = bytes;
    // The number of texts decides visibility, not the bytes.
    SendState->setVisible(texts != 0);
    if (texts == 0)
        return;
    const QString text =
        bytes == 1 ? QString("Not sent: 1 byte") : QString("Not sent: %1 bytes").arg(bytes);
    const QString explanation =
        (texts == 1 ? QString("1 text") : QString("%1 texts").arg(texts)) +
        " did not go out whole: the device took no more within the write time-out, or the "
        "write failed. The sent lines show what the device took.";
    SendState->setText(text);
    SendState->setToolTip(explanation);
    SendState->setAccessibleDescription(explanation);
}

void MainStatusBar::ShowCaret(bool hex, int line, int column, int selection) {
    Panels[CaretPanel]->setText(QString("%1: Ln:%2  Col:%3  Sel:%4")
                                    .arg(hex ? "Hex" : "Asc")
                                    .arg(line)
                                    .arg(column)
                                    .arg(selection));
}

void MainStatusBar::StopTicking() {
    // Tick may still change the interval after this, but setInterval() does not start a stopped
    // timer.
    statusTimer->stop();
}

void MainStatusBar::ShowPortState(const QString& text, const QString& explanation) {
    PortState->setText(text);
    // An omitted explanation is empty and so clears the one left by the previous state.
    PortState->setToolTip(explanation);
    PortState->setAccessibleDescription(explanation);
    PortState->setVisible(!text.isEmpty());
}

// A double click on a panel reaches the bar too: the labels leave mouse events to their parent.
void MainStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (OnDoubleClick)
        OnDoubleClick();
    // Accepted even without a hook, so the double click does not travel on to the parent window.
    event->accept();
}
