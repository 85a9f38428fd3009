#include "traffic/ViewPump.h"

#include "base/Counted.h"
#include "text/TextCodec.h"
#include "traffic/ReceiveFilter.h"

#include <algorithm>
#include <utility>

namespace traffic {

ViewPump::ViewPump(const SettingsRecord& settings, text::IRichEdit& showEdit,
                   text::IRichEdit& findEdit, engine::Connection& comm, base::ITimerFactory& timers,
                   base::Clock& clock, AutoClear& autoClear, AutoSaveStaging& autoSave,
                   TriggerSend& triggers)
    : settings_(settings), showEdit_(showEdit), findEdit_(findEdit), comm_(comm), clock_(clock),
      autoClear_(autoClear), autoSave_(autoSave), triggers_(triggers),
      timer_(timers.CreateTimer()) {
    timer_->SetInterval(1);
    timer_->SetOnTick([this] { PumpTick(); });
    timer_->SetEnabled(true);
}

void ViewPump::HoldLineQueueToView() {
    comm_.LineQueueLimit = autoSave_.Enabled() ? 0 : backlogLimit_;
}

void ViewPump::PassOverAll() {
    TakeQueuedLines();
    while (next_ < batch_.size())
        PassOver(std::move(batch_[next_++]));
}

void ViewPump::PumpTick() {
    HoldLineQueueToView();
    // Lines not shown by the previous tick come first; new lines queue up behind them.
    if (next_ >= batch_.size()) {
        batch_.clear();
        next_ = 0;
        backlogBytes_ = 0;
    } else if (next_ >= 4096) {
        batch_.erase(batch_.begin(), batch_.begin() + std::ptrdiff_t(next_));
        next_ = 0;
    }
    TakeQueuedLines();
    PassOverBacklog();
    lastReceived_.reset();
    // The tick's last line, for the receive trigger.
    const engine::TrafficLine* last = nullptr;
    // A device faster than the view must not freeze the window: once PumpBudgetMs are spent the
    // tick ends and the rest of the batch waits for the next one, in order. The budget covers
    // the end of the batch too, where the views lay out what was added: its cost per line, as the
    // last tick measured it, is set aside for every line drawn.
    const uint32_t start = clock_.TickCount();
    const bool drawing = next_ < batch_.size() && DrawNow(start);
    if (drawing) {
        lastDrawStart_ = start;
        showEdit_.BeginBatch();
        findEdit_.BeginBatch();
    }
    std::size_t drawn = 0;
    while (drawing && next_ < batch_.size()) {
        const double endCost = double(drawn) * endBatchMsPerLine_;
        if (double(uint32_t(clock_.TickCount() - start)) + endCost >= PumpBudgetMs)
            break;
        const engine::QueuedLine& queued = batch_[next_++];
        backlogBytes_ -= queued.TextSize();
        if (queued.Gap) {
            CountGap(queued);
            continue;
        }
        ++drawn;
        if (unshownBytes_ > 0) {
            ShowUnshownMark();
            ++drawn;
        }
        triggers_.LineShown();
        last = &queued.Line;
        const std::optional<text::ColorRef> color = ShownColor(queued.Line);
        if (!color)
            continue;
        // Made once: the auto-save copy gets exactly what the view shows.
        TrafficText text = ViewText(DisplayPrefix(queued.Line), queued.Line.Data);
        InsertTraffic(showEdit_, text, *color);
        autoClear_.Apply();
        autoSave_.ShowAndCollect(text, *color);
    }
    if (last && last->Received())
        lastReceived_ = last->Data;
    if (drawing) {
        const uint32_t ending = clock_.TickCount();
        findEdit_.EndBatch();
        showEdit_.EndBatch();
        if (drawn > 0)
            endBatchMsPerLine_ = double(uint32_t(clock_.TickCount() - ending)) / double(drawn);
    }
    if (comm_.Monitoring.load())
        triggers_.Step(lastReceived_ ? &*lastReceived_ : nullptr);
    // Lines the connection queues from now on call OnNews again (TakeLines emptied its queue),
    // so stopping here loses no wake.
    if (!HasWork())
        timer_->SetEnabled(false);
}

bool ViewPump::DrawNow(uint32_t now) const {
    if (drawPaceMs_ == 0 || !lastDrawStart_ || uint32_t(now - *lastDrawStart_) >= drawPaceMs_)
        return true;
    return comm_.Monitoring.load() && triggers_.WatchesEveryTick();
}

// Paused, the connection stops monitoring: received lines still queued are not shown either.
bool ViewPump::DirectionShown(bool received) const {
    if (received)
        return settings_.ShowReceiving && comm_.Monitoring.load();
    return settings_.ShowSending != 0;
}

std::optional<text::ColorRef> ViewPump::ShownColor(const engine::TrafficLine& line) const {
    const bool received = line.Received();
    if (!DirectionShown(received) || !PassesFilter(settings_, line.Data))
        return std::nullopt;
    return received ? settings_.ReceiveFontColor : settings_.SendFontColor;
}

std::string ViewPump::DisplayPrefix(const engine::TrafficLine& line) const {
    return text::TrafficDisplayPrefix(!line.Received(), line.Time, settings_.ShowTime,
                                      settings_.ShowRxTx);
}

// The view draws at most PumpBudgetMs per tick, so a device faster than that would grow the
// backlog without end. Past backlogLimit_ the oldest lines not shown yet are passed over, down
// to half the limit: the view stays current and marks the gap, and every line passed over still
// goes to auto save (the engine counted it in RX when it was queued).
void ViewPump::PassOverBacklog() {
    if (backlogBytes_ <= backlogLimit_)
        return;
    // The newest line always stays, so the mark has a line to stand before.
    while (backlogBytes_ > backlogLimit_ / 2 && next_ + 1 < batch_.size())
        PassOver(std::move(batch_[next_++]));
}

void ViewPump::TakeQueuedLines() {
    const std::size_t taken = batch_.size();
    comm_.TakeLines(batch_);
    for (std::size_t i = taken; i < batch_.size(); ++i)
        backlogBytes_ += batch_[i].TextSize();
}

// Taken by value: a long backlog frees each line as it is passed over.
void ViewPump::PassOver(engine::QueuedLine queued) {
    backlogBytes_ -= queued.TextSize();
    if (queued.Gap) {
        CountGap(queued);
        return;
    }
    const std::optional<text::ColorRef> color = ShownColor(queued.Line);
    if (!color)
        return;
    unshownBytes_ += queued.Bytes;
    droppedBytes_ += queued.Bytes;
    if (autoSave_.Enabled())
        autoSave_.Collect(ViewText(DisplayPrefix(queued.Line), queued.Line.Data), *color);
}

// Lines the connection dropped before the pump took them: the view marks them when their
// direction is shown. Their data is gone, so the receive filter cannot be asked; they count
// as not shown whether or not it would have let them through.
void ViewPump::CountGap(const engine::QueuedLine& gap) {
    if (!DirectionShown(gap.Line.Received()))
        return;
    unshownBytes_ += gap.Bytes;
    droppedBytes_ += gap.Bytes;
}

// "... N bytes not shown ..." on a line of its own, in the prefix colour.
void ViewPump::ShowUnshownMark() {
    std::u16string mark =
        AsciiToUtf16("... " + base::Counted(unshownBytes_, "byte", "bytes") + " not shown ...\n");
    unshownBytes_ = 0;
    const int last = showEdit_.LineCount() - 1;
    if (last >= 0 && !showEdit_.LineText(last).empty())
        mark.insert(mark.begin(), u'\n');
    showEndsWithCR_ = false;
    InsertTraffic(showEdit_, {{}, std::move(mark)}, PrefixColor);
    autoClear_.Apply();
}

// The triggers count time (the trigger second, the send interval, the receive delay) on the
// pump's ticks, so the pump keeps its pace while they are armed.
bool ViewPump::HasWork() const {
    if (next_ < batch_.size())
        return true;
    return comm_.Monitoring.load() && triggers_.CountsTime();
}

void ViewPump::WakePump() {
    if (running_ && !timer_->Enabled())
        timer_->SetEnabled(true);
}

void ViewPump::SetRunning(bool running) {
    running_ = running;
    timer_->SetEnabled(running);
}

TrafficText ViewPump::ViewText(std::string_view prefix, std::string_view data) {
    const bool tagged = settings_.ShowRxTx || settings_.ShowTime;
    return tagged ? TaggedText(prefix, data) : TerminalText(data);
}

// Hex pairs joined by printable characters hold no break, so the tagged display adds its own and
// the terminal display has no CR to follow; other data goes through the display text of what
// it shows.
TrafficText ViewPump::ViewText(std::string_view prefix, const engine::TrafficData& data) {
    const bool plainHex = data.Hex && std::ranges::all_of(data.Separator, [](char c) {
                              return c >= 0x20 && c < 0x7F;
                          });
    if (!plainHex)
        return ViewText(prefix, data.Shown(shownScratch_));
    const bool tagged = settings_.ShowRxTx || settings_.ShowTime;
    const bool ended = tagged || comm_.HexReceive.load();
    std::u16string text;
    text.reserve(text::HexPairsLength(data.Bytes.size(), data.Separator) + (ended ? 1 : 0));
    text::AppendHexPairs(text, data.Bytes, data.Separator);
    if (tagged) {
        text += u'\n';
        return {AsciiToUtf16(prefix), std::move(text)};
    }
    if (ended)
        text += u' ';
    if (!data.Bytes.empty())
        showEndsWithCR_ = false;
    return {{}, std::move(text)};
}

// Terminal display: lines flow into one another, hex bytes kept apart by one space, and a CR
// ending one line with the LF starting the next make one break.
TrafficText ViewPump::TerminalText(std::string_view data) {
    std::string_view shown = data;
    if (showEndsWithCR_ && shown.starts_with('\n'))
        shown.remove_prefix(1);
    const bool spaced = comm_.HexReceive.load();
    std::u16string text;
    text.reserve(shown.size() + (spaced ? 1 : 0));
    text::AppendDisplayText(text, shown);
    if (spaced)
        text += u' ';
    if (!data.empty())
        showEndsWithCR_ = data.back() == '\r';
    return {{}, std::move(text)};
}

// The view keeps the keyboard focus while lines arrive: taking it away on every line (to a
// hidden edit box, as a workaround for a caret that fights the appends elsewhere) would stop the
// user from selecting and copying traffic while a device talks.
void ViewPump::AppendLine(text::IRichEdit& editor, std::string_view prefix, text::ColorRef color,
                          std::string_view data) {
    if (&editor == &showEdit_) {
        // Made once: the auto-save copy gets exactly what the view shows.
        TrafficText text = ViewText(prefix, data);
        InsertTraffic(showEdit_, text, color);
        autoClear_.Apply();
        autoSave_.ShowAndCollect(text, color);
    } else if (&editor == &findEdit_) {
        InsertTraffic(findEdit_, TaggedText(prefix, data), color);
    }
}

void ViewPump::AppendLine(text::IRichEdit& editor, std::u16string_view prefix, text::ColorRef color,
                          std::u16string_view text) {
    if (&editor != &findEdit_)
        return;
    std::u16string line(text);
    line += u'\n';
    InsertTraffic(findEdit_, {std::u16string(prefix), std::move(line)}, color);
}

} // namespace traffic
