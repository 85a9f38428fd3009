#pragma once
// TrafficEngine: the send engine and the traffic view pump. It ties the three rich-text views (send
// editor, search output, receive view) to the port connection: it turns a line of the send
// editor into a queued send text, sends lines periodically, drains the connection's LineQueue
// into the receive view with display prefixes and colours (after the receive filter), keeps the
// receive view to its auto-clear size, stages lines for auto save, and tracks the caret and
// selection figures of the view the user last clicked for the status bar.
//
// Threads: everything here runs on the GUI thread: the constructor, every method, both timers'
// ticks and the hooks. The pump timer does not poll: it runs while lines wait and is started
// again by WakePump, which the window calls when the connection reports news. The only cross-thread
// effects go through the connection's queues (SendText, TakeLines) and its atomic flags.

#include "base/Clock.h"
#include "base/Timer.h"
#include "engine/Connection.h"
#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"
#include "traffic/AutoSave.h"
#include "traffic/ReceiveFilter.h"
#include "traffic/TextOwnership.h"
#include "traffic/TriggerSend.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace traffic {

// Longest time one pump tick spends drawing (the views' layout at the end of the batch included)
// before it lets the event loop run again.
inline constexpr uint32_t PumpBudgetMs = 40;

// How many bytes of traffic lines the pump holds for the view before it passes over the oldest
// (about a second of hex display at full USB speed).
inline constexpr std::size_t PumpBacklogBytes = std::size_t(4) << 20;

// Colour of the time stamp and Rx/Tx prefix of a traffic line.
inline constexpr text::ColorRef PrefixColor = 0x808080;
inline constexpr std::string_view TrafficFont = "Courier New";

// "Line " n " is not the right Hex format." and the hint to switch to ASCII mode.
std::string HexFormatMessage(int lineNumber);
// "Line " n " does not exist in the send window."
std::string MissingLineMessage(int lineNumber);
// The index of the send editor's line `lineNumber` (counted from 1); -1, which names no line,
// for a number below 1. The numbers come from the user and the settings file, so any int32_t.
inline int LineIndexOf(int32_t lineNumber) {
    return lineNumber < 1 ? -1 : lineNumber - 1;
}

// Number of lines holding text: a view whose text ends with a line break has an empty last line
// that holds nothing.
int ContentLineCount(const text::IRichEdit& edit);
// Cuts the oldest lines so that the newest `keep` lines remain (none when keep <= 0); the caret
// ends at the end of the text.
void KeepLastLines(text::IRichEdit& edit, int keep);

class TrafficEngine {
public:
    struct PeriodicSendSettings {
        uint32_t LineMode = 0;
        int32_t FixedLine = 0;
        int32_t RangeFrom = 0;
        int32_t RangeTo = 0;
        int32_t Interval = 0;
    };

    TrafficEngine(SettingsRecord& settings, text::IRichEdit& sendEdit, text::IRichEdit& findEdit,
                  text::IRichEdit& showEdit, engine::Connection& comm, base::ITimerFactory& timers,
                  base::Clock& clock);
    ~TrafficEngine();
    TrafficEngine(const TrafficEngine&) = delete;
    TrafficEngine& operator=(const TrafficEngine&) = delete;

    // Queues line n (0-based) of the send editor, or in character mode the selection. Nothing when
    // the port is closed. engine::ConnectionError from SendText passes through.
    void SendLine(int n);
    // Sends the caret line; a hex format error is reported in a message box captioned "Send".
    void SendCursorLine();
    // A line sent by the periodic timer or a trigger: as SendLine, but a line the send editor
    // does not have (with no ASCII selection standing in for it) is reported instead of sent
    // as nothing, so the caller can stop rather than fire on it for ever. engine::ConnectionError
    // passes through.
    enum class TimedSend { Done, NoSuchLine };
    TimedSend SendTimedLine(int n);
    // A warning box captioned "Send", owned by the send window.
    void ShowSendWarning(const std::string& text);
    void PeriodicTick();
    // Shows the waiting lines within the draw budget and steps the triggers. The pump timer
    // runs only while the pump has work: lines not shown yet, or armed triggers that count time;
    // otherwise the tick stops it and WakePump starts it again.
    void PumpTick();
    // The engine queued lines, or something the pump steps on changed (triggers armed, pause
    // ended): the pump ticks again until it has nothing left to do. GUI thread; the window posts
    // the connection's OnNews here.
    void WakePump();
    // Off: the timer stays stopped and the pump runs only when PumpTick is called (the window
    // closing, or a caller that drives it by hand). On: as WakePump.
    void SetPumpRunning(bool running);
    bool PumpRunning() const { return pumpRunning_; }
    // The most bytes of lines waiting for the view; past it the oldest are passed over: marked
    // in the view ("... N bytes not shown ..."), counted in ViewDroppedBytes, still auto-saved.
    // While auto save is off the pump holds the connection's LineQueue to the same bound, so
    // that lines it would pass over are dropped there before they pile up between two ticks.
    std::size_t ViewBacklogLimit = PumpBacklogBytes;
    // While lines stream in, the views take them at most every DrawPaceMs (0: on every tick, as
    // a caller that drives the pump by hand expects). After each batch the view lays out its
    // bottom screen again, and a fast device queues lines hundreds of times a second; taken in
    // fewer batches, lines that scroll past unseen are never laid out. The first lines after a
    // quiet spell are drawn at once, a batch that took the whole pace is followed at once by
    // the next, and an armed receive trigger keeps the pump drawing on every tick.
    uint32_t DrawPaceMs = 0;
    // Bytes of shown directions the view passed over since the window started.
    uint64_t ViewDroppedBytes = 0;
    // Appends one traffic line to the receive view or the search output; other views are ignored.
    // prefix is ASCII, data bytes (one per character).
    void AppendLine(text::IRichEdit& editor, std::string_view prefix, text::ColorRef color,
                    std::string_view data);
    // Appends a line in view characters (a receive-view line that find all copies) to the search
    // output: the prefix in grey, the text in `color`, then a line break. Other views are ignored.
    void AppendLine(text::IRichEdit& editor, std::u16string_view prefix, text::ColorRef color,
                    std::u16string_view text);

    void ApplyPeriodicSettings();
    void ApplyTriggerSettings();
    void UpdateCaretInfo();
    void UpdateSelectionInfo();
    // Mouse-up on a view: with Ctrl held and a selection of at most 8 hex digits, OnValuePopup gets
    // the value and its base-2 text.
    void ValuePopupHook(bool ctrlHeld);
    // Mouse press on a view: it becomes ActiveEdit and the caret figures follow it.
    void EditorPressed(text::IRichEdit& editor);

    text::IRichEdit& SendEdit;
    text::IRichEdit& ShowEdit;
    text::IRichEdit& FindEdit;
    text::IRichEdit* ActiveEdit;
    engine::Connection& Comm;
    int32_t PeriodicCursor = 0;
    PeriodicSendSettings PeriodicSettings;
    // The 128 settings bytes from TimingTriggerEnabled up to the spare word after TriggerDelay.
    std::array<uint32_t, 32> TriggerSettings{};
    bool TriggersArmed = false;
    int32_t TimingCursor = 0;
    uint8_t ShowTime = 0;
    uint8_t ShowRxTx = 0;
    uint8_t ShowSending = 0;
    uint8_t ShowReceiving = 1;
    int32_t CaretLine = 0;
    int32_t CaretColumn = 0;
    int32_t SelectionCount = 0;
    bool ActiveIsHex = false;
    std::unique_ptr<base::ITimer> PeriodicTimer;
    std::unique_ptr<base::ITimer> PumpTimer;

    // Auto save is switched on per run (not stored); while on, every line shown in the receive
    // view is staged (and shown in the search output) and handed to the writer every
    // AutoSaveLines lines, for a file in AutoSaveFolder.
    bool AutoSaveEnabled = false;
    // Switches auto save on or off, and with it the bound of the connection's LineQueue at once
    // (the pump's next tick would, but lines queued before it would meet the old bound).
    void SetAutoSave(bool on);
    std::unique_ptr<AutoSaver> AutoSaveWriter;
    // Lines staged or kept by the writer that no file holds yet.
    bool AutoSavePending() const;
    // "Save Remaining": the staged lines go to the writer and leave the search output (what
    // Find All put there stays); lines kept after a failed write are tried again at once.
    void SaveRemaining();
    // At the end of the program: what is staged and what waits is written now, with the lines
    // the view has not drawn yet (they are passed over, as a backlog is, should the program go
    // on); what could not be written is returned.
    AutoSaver::Left WriteAutoSaveAtExit();
    // The auto-save folder as the user gave it. The settings record keeps at most 255 bytes of
    // it; a longer folder set in this run is used whole while the record holds its cut form.
    std::string AutoSaveFolder() const;
    void SetAutoSaveFolder(const std::string& folder);

    // Receive-trigger state, and the data of the tick's last line when that line was received.
    int ReceiveTriggerState = 0;
    std::optional<engine::TrafficData> LastReceived;
    // The timing and receive triggers' state machines.
    TriggerSend Triggers;

    // Hooks the window layer sets.
    void* SendWindowOwner = nullptr; // owner of the format message box
    std::function<void(uint32_t value, const std::string& binaryText)> OnValuePopup;

    bool TimingTriggerEnabledCopy() const;
    bool ReceiveTriggerEnabledCopy() const;

private:
    // What one traffic line adds to a view: the grey prefix and the data text.
    struct TrafficText {
        std::u16string prefix;
        std::u16string data;
    };
    // The text the receive view gets for a line: tagged, or the terminal display's.
    TrafficText ViewText(std::string_view prefix, std::string_view data);
    static TrafficText TaggedText(std::string_view prefix, std::string_view data);
    // The receive view's terminal display; follows the view's last CR.
    TrafficText TerminalText(std::string_view data);
    void InsertTraffic(text::IRichEdit& editor, const TrafficText& text, text::ColorRef color);
    void AutoClear();
    // Auto save's share of a line the receive view shows: the search output shows it too, and
    // CollectForAutoSave takes it.
    void AutoSave(const TrafficText& text, text::ColorRef color);
    // The one way into auto save's files: stages the line for the writer exactly as given and
    // hands the stage over once it holds AutoSaveLines lines. Touches no view but the search
    // output (emptied at a hand-over), so lines a view never draws can be collected here too.
    void CollectForAutoSave(const TrafficText& text, text::ColorRef color);
    // Takes auto save's lines out of the search output.
    void RemoveAutoSaveLines();
    // Which text of the search output auto save put there: it follows every change of the view.
    TextOwnership searchOutput_;
    bool stagingToSearchOutput_ = false;
    std::string autoSaveFolder_;
    // Hooks for the timing and receive triggers, run after each pump batch.
    void TimingTriggerStep();
    void ReceiveTriggerStep(const engine::TrafficData* lastReceived);

    SettingsRecord& settings_;
    base::Clock& clock_;
    // The lines taken from the connection; PumpNext is the first one not shown yet.
    std::vector<engine::QueuedLine> PumpBatch;
    std::size_t PumpNext = 0;
    // What ending a batch (the views' layout of the added lines) cost per line at the last tick.
    double endBatchMsPerLine_ = 0;
    // When the last batch began to be drawn (the clock's ticks), if there was one.
    std::optional<uint32_t> lastDrawStart_;
    bool DrawNow(uint32_t now) const;
    // The colour of a line the display shows (direction switched on, filter passed), or none.
    std::optional<text::ColorRef> ShownColor(const engine::TrafficLine& line) const;
    // The grey prefix of a line, by the ShowTime and ShowRxTx switches.
    std::string DisplayPrefix(const engine::TrafficLine& line) const;
    // Where a hex line's pairs are made for the view (kept, so its room serves the next line).
    std::string shownScratch_;
    void PassOverBacklog();
    // Appends what the connection queued to PumpBatch.
    void TakeQueuedLines();
    // A line the view does not draw: counted as not shown when its direction is, and still
    // auto-saved as the view would have shown it.
    void PassOver(engine::QueuedLine queued);
    void CountGap(const engine::QueuedLine& gap);
    void HoldLineQueueToView();
    void ShowUnshownMark();
    // Bytes of the lines from PumpNext on, and of the lines passed over since the view last
    // marked a gap.
    std::size_t backlogBytes_ = 0;
    uint64_t unshownBytes_ = 0;
    // Whether the pump timer must keep ticking after this tick.
    bool PumpHasWork() const;
    bool pumpRunning_ = true;
    // In terminal display a CR at the end of one line and the LF starting the next are one break.
    bool showEndsWithCR_ = false;
};

} // namespace traffic
