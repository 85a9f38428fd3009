#pragma once
// The main window's status bar (mainStatusBar): six panels, the five modem lamps and the timer
// of the status refresh, every 100 ms while something changes and once a second while nothing
// does. It only shows what it is given; the main window's status tick gathers the figures. GUI
// thread only.

#include <QStatusBar>

#include <cstdint>
#include <functional>

class QLabel;
class QTimer;
namespace engine {
struct SessionStatus;
} // namespace engine

class MainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit MainStatusBar(QWidget* parent);

    // The panels, left to right: the send backlog, the sent and received bytes, the caret of the
    // receive view or search output, and two spare ones.
    enum Panel {
        BacklogPanel,
        TxPanel,
        RxPanel,
        CaretPanel,
        SparePanel,
        LastSparePanel,
        PanelCount
    };
    QLabel* Panels[PanelCount] = {};
    // Lamps: enabled = on, disabled (greyed) = off. DSR, CTS and RLSD are greyed too while the
    // open device has not reported its lines (a pseudo-terminal, a raw TCP port cannot); their
    // tooltip says so. Each lamp's accessible description is its state: "on", "off" or
    // "unknown".
    QLabel* LampDTR = nullptr;
    QLabel* LampRTS = nullptr;
    QLabel* LampDSR = nullptr;
    QLabel* LampCTS = nullptr;
    QLabel* LampRLSD = nullptr;
    // What the port is doing besides being open or closed ("Opening ...", "Waiting for ...");
    // hidden while it says nothing.
    QLabel* PortState = nullptr;
    // What the device did not take of the texts sent since the port opened or the counters were
    // cleared ("Not sent: 12 bytes"); hidden while it took everything.
    QLabel* SendState = nullptr;
    // Ticks from creation until StopTicking: every BusyIntervalMs, and every RestIntervalMs once
    // QuietTicksBeforeRest ticks in a row changed nothing, until Wake or a tick that changes
    // something. Wake comes with any input to the program's windows (keys, mouse, focus,
    // activation) and with the engine's news (the main window calls it).
    QTimer* statusTimer = nullptr;
    static constexpr int BusyIntervalMs = 100;
    static constexpr int RestIntervalMs = 1000;
    static constexpr int QuietTicksBeforeRest = 10;

    // The status tick: true when it changed what the window shows, or has more to do soon.
    std::function<bool()> OnTick;
    std::function<void()> OnDoubleClick;

    // Counters ("Error" from five failed sends in a row on), backlog (one waiting text shows as
    // 0), what was not sent, and lamps (all off while the port is closed, DSR, CTS and RLSD
    // unknown while the device does not report them).
    void ShowEngine(const engine::SessionStatus& status);
    // "Hex: Ln:1  Col:0  Sel:0" in panel 3.
    void ShowCaret(bool hex, int line, int column, int selection);
    // "Not sent: ..." in SendState, with the number of texts in its tooltip; hidden for none.
    void ShowUnsent(uint64_t texts, uint64_t bytes);
    void StopTicking();
    // The 100 ms pace again, the next tick 100 ms from now at the latest; no tick after
    // StopTicking.
    void Wake();
    // What the panels, lamps and notes show, for telling whether a tick changed it.
    QString Shown() const;
    // Shows text in PortState ("" hides it), with a longer explanation as its tooltip.
    void ShowPortState(const QString& text, const QString& explanation = {});

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Watches the whole program's events for input (installed on the application).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LampState { Off, On, Unknown };
    // Sets what changed only, so a tick that changes nothing tells assistive technology nothing.
    static void ShowLamp(QLabel* lamp, LampState state);
    void buildPanels();
    void buildLamps();
    void Tick();

    // The figures SendState shows (none while it is hidden).
    uint64_t unsentTexts_ = 0;
    uint64_t unsentBytes_ = 0;
    // Ticks in a row that changed nothing.
    int quietTicks_ = 0;
};
