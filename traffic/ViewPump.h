#pragma once
// ViewPump: drains the connection's LineQueue into the receive view. It takes the queued lines,
// holds a backlog to a bound (passing over the oldest and marking them "... N bytes not shown
// ..."), draws within a time budget per tick, builds each line's prefix and view text from the
// display switches of the settings record, and after each line hands it to auto clear and
// auto-save staging. After each batch it steps the triggers. Received lines are hidden while the
// connection is not monitoring (paused).
//
// Threads: GUI thread: the constructor, every method and the timer's ticks. The pump timer does
// not poll: it runs while lines wait and is started again by WakePump, which the window calls
// when the connection reports news. The only cross-thread effects go through the connection's
// queue (TakeLines) and its atomic flags.

#include "base/Clock.h"
#include "base/Timer.h"
#include "engine/Connection.h"
#include "record/SettingsRecord.h"
#include "text/RichEditApi.h"
#include "traffic/AutoClear.h"
#include "traffic/AutoSaveStaging.h"
#include "traffic/TrafficText.h"
#include "traffic/TriggerSend.h"

#include <cstddef>
#include <cstdint>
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

class ViewPump {
public:
    ViewPump(const SettingsRecord& settings, text::IRichEdit& showEdit, text::IRichEdit& findEdit,
             engine::Connection& comm, base::ITimerFactory& timers, base::Clock& clock,
             AutoClear& autoClear, AutoSaveStaging& autoSave, TriggerSend& triggers);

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
    void SetRunning(bool running);
    bool Running() const { return running_; }
    bool TimerEnabled() const { return timer_->Enabled(); }

    // The most bytes of lines waiting for the view; past it the oldest are passed over: marked
    // in the view ("... N bytes not shown ..."), counted in DroppedBytes, still auto-saved.
    // While auto save is off the pump holds the connection's LineQueue to the same bound, so
    // that lines it would pass over are dropped there before they pile up between two ticks.
    void SetBacklogLimit(std::size_t bytes) { backlogLimit_ = bytes; }
    std::size_t BacklogLimit() const { return backlogLimit_; }
    // While lines stream in, the views take them at most every `ms` (0: on every tick, as
    // a caller that drives the pump by hand expects). After each batch the view lays out its
    // bottom screen again, and a fast device queues lines hundreds of times a second; taken in
    // fewer batches, lines that scroll past unseen are never laid out. The first lines after a
    // quiet spell are drawn at once, a batch that took the whole pace is followed at once by
    // the next, and an armed receive trigger keeps the pump drawing on every tick.
    void SetDrawPace(uint32_t ms) { drawPaceMs_ = ms; }
    // Bytes of shown directions the view passed over since the window started.
    uint64_t DroppedBytes() const { return droppedBytes_; }
    // The data of the last tick's last line when that line was received.
    const std::optional<engine::TrafficData>& LastReceived() const { return lastReceived_; }

    // Appends one traffic line to the receive view or the search output; other views are ignored.
    // prefix is ASCII, data bytes (one per character).
    void AppendLine(text::IRichEdit& editor, std::string_view prefix, text::ColorRef color,
                    std::string_view data);
    // Appends a line in view characters (a receive-view line that find all copies) to the search
    // output: the prefix in grey, the text in `color`, then a line break. Other views are ignored.
    void AppendLine(text::IRichEdit& editor, std::u16string_view prefix, text::ColorRef color,
                    std::u16string_view text);

    // The connection drops what would only be passed over here, unless auto save still needs
    // every line: then the lines come here, and auto save takes the ones the view passes over.
    void HoldLineQueueToView();
    // Every line queued and not drawn yet is passed over (auto save still takes it), as a
    // backlog is: what the end of the program does before the last auto save.
    void PassOverAll();

private:
    // The text the receive view gets for a line: tagged, or the terminal display's.
    TrafficText ViewText(std::string_view prefix, std::string_view data);
    // The same for a line's data: hex pairs are written as view characters in one pass.
    TrafficText ViewText(std::string_view prefix, const engine::TrafficData& data);
    // The receive view's terminal display; follows the view's last CR.
    TrafficText TerminalText(std::string_view data);
    bool DrawNow(uint32_t now) const;
    // The colour of a line the display shows (direction switched on, filter passed), or none.
    std::optional<text::ColorRef> ShownColor(const engine::TrafficLine& line) const;
    // Whether lines of the direction are shown: the record's switch, and for received lines
    // the connection monitoring (not paused).
    bool DirectionShown(bool received) const;
    // The grey prefix of a line, by the ShowTime and ShowRxTx switches.
    std::string DisplayPrefix(const engine::TrafficLine& line) const;
    void PassOverBacklog();
    // Appends what the connection queued to batch_.
    void TakeQueuedLines();
    // A line the view does not draw: counted as not shown when its direction is, and still
    // auto-saved as the view would have shown it.
    void PassOver(engine::QueuedLine queued);
    void CountGap(const engine::QueuedLine& gap);
    void ShowUnshownMark();
    // Whether the pump timer must keep ticking after this tick.
    bool HasWork() const;

    const SettingsRecord& settings_;
    text::IRichEdit& showEdit_;
    text::IRichEdit& findEdit_;
    engine::Connection& comm_;
    base::Clock& clock_;
    AutoClear& autoClear_;
    AutoSaveStaging& autoSave_;
    TriggerSend& triggers_;
    std::unique_ptr<base::ITimer> timer_;
    std::size_t backlogLimit_ = PumpBacklogBytes;
    uint32_t drawPaceMs_ = 0;
    uint64_t droppedBytes_ = 0;
    std::optional<engine::TrafficData> lastReceived_;
    // The lines taken from the connection; next_ is the first one not shown yet.
    std::vector<engine::QueuedLine> batch_;
    std::size_t next_ = 0;
    // What ending a batch (the views' layout of the added lines) cost per line at the last tick.
    double endBatchMsPerLine_ = 0;
    // When the last batch began to be drawn (the clock's ticks), if there was one.
    std::optional<uint32_t> lastDrawStart_;
    // Where a hex line's pairs are made for the view (kept, so its room serves the next line).
    std::string shownScratch_;
    // Bytes of the lines from next_ on, and of the lines passed over since the view last
    // marked a gap.
    std::size_t backlogBytes_ = 0;
    uint64_t unshownBytes_ = 0;
    bool running_ = true;
    // In terminal display a CR at the end of one line and the LF starting the next are one break.
    bool showEndsWithCR_ = false;
};

} // namespace traffic
