#include "mainwindow/MainForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

struct PanelDesign {
    int width;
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
    QSize sizeHint() const override { return {width_, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

private:
    int width_;
};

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
    StatusBarMY1->addPermanentWidget(lamps);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    Timer1->start();
}

// The tick mirrors the serial engine's counters and lines; the engine's wiring fills it in.
void TMainForm::Timer1Timer() {}
void TMainForm::StatusBarMY1DblClick() {}
