#include "traffic/TrafficEngine.h"

#include "base/Counted.h"
#include "base/MessageBox.h"
#include "text/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace traffic {

namespace {

// The text of a view as bytes, one per character (what the codec works on).
std::string ViewBytes(std::u16string_view text) {
    return text::FromDisplayText(text);
}

std::u16string AsciiToUtf16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Without a line break of its own at the end: the tagged display ends every line itself.
std::string_view WithoutFinalBreak(std::string_view data) {
    if (data.ends_with("\r\n"))
        data.remove_suffix(2);
    else if (data.ends_with('\r') || data.ends_with('\n'))
        data.remove_suffix(1);
    return data;
}

} // namespace

std::string HexFormatMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) + " is not the right Hex format.\r\n\r\n" +
           "If send ASCII data, please switch to ASCII mode.";
}

std::string MissingLineMessage(int lineNumber) {
    return "Line " + std::to_string(lineNumber) + " does not exist in the send window.";
}

int ContentLineCount(const text::IRichEdit& edit) {
    int lines = edit.LineCount();
    if (lines > 0 && edit.LineStart(lines - 1) == edit.TextLength())
        --lines; // the empty line after a final break
    return lines;
}

void KeepLastLines(text::IRichEdit& edit, int keep) {
    int lines = ContentLineCount(edit);
    int first = keep <= 0 ? lines : lines - keep;
    if (first > 0) {
        edit.DeleteTextBefore(first >= edit.LineCount() ? edit.TextLength()
                                                        : edit.LineStart(first));
    }
    edit.MoveCaretToEnd();
}

TrafficEngine::TrafficEngine(SettingsRecord& settings, text::IRichEdit& sendEdit,
                             text::IRichEdit& findEdit, text::IRichEdit& showEdit,
                             engine::Connection& comm, base::ITimerFactory& timers,
                             base::Clock& clock)
    : SendEdit(sendEdit), ShowEdit(showEdit), FindEdit(findEdit), ActiveEdit(&showEdit), Comm(comm),
      Triggers(*this, clock), settings_(settings), clock_(clock) {
    AutoSaveWriter = std::make_unique<AutoSaver>(clock);
    FindEdit.SetChangeObserver([this](int position, int removed, int added) {
        searchOutput_.Changed(position, removed, added, stagingToSearchOutput_);
    });
    PumpTimer = timers.CreateTimer();
    PumpTimer->SetInterval(1);
    PumpTimer->SetOnTick([this] { PumpTick(); });
    PumpTimer->SetEnabled(true);
    PeriodicTimer = timers.CreateTimer();
    PeriodicTimer->SetInterval(10);
    PeriodicTimer->SetOnTick([this] { PeriodicTick(); });
    PeriodicTimer->SetEnabled(false);
}

TrafficEngine::~TrafficEngine() {
    FindEdit.SetChangeObserver({});
}

void TrafficEngine::SendLine(int n) {
    if (!Comm.Port.Connected())
        return;
    std::string text;
    if (settings_.AsciiSend && SendEdit.HasSelection()) {
        text = text::StripTrailingCR(ViewBytes(SendEdit.SelectedText()));
    } else {
        text = ViewBytes(SendEdit.LineText(n));
    }
    Comm.SendText(text);
}

TrafficEngine::TimedSend TrafficEngine::SendTimedLine(int n) {
    if (!Comm.Port.Connected())
        return TimedSend::Done;
    const bool selectionSent = settings_.AsciiSend && SendEdit.HasSelection();
    if (!selectionSent && (n < 0 || n >= SendEdit.LineCount()))
        return TimedSend::NoSuchLine;
    SendLine(n);
    return TimedSend::Done;
}

void TrafficEngine::ShowSendWarning(const std::string& text) {
    base::ShowMessageBox(
        {"Send", text, base::MsgIcon::Warning, base::MsgButtons::Ok, SendWindowOwner});
}

void TrafficEngine::SendCursorLine() {
    int n = SendEdit.CaretLine();
    try {
        SendLine(n);
    } catch (const engine::ConnectionError&) {
        ShowSendWarning(HexFormatMessage(n + 1));
    }
}

// A line that cannot be sent ends periodic sending: the timer stops before the message shows,
// so no tick fires under the message box, and the status refresh releases the buttons.
void TrafficEngine::PeriodicTick() {
    if (!Comm.Monitoring.load())
        return;
    int32_t number = 0; // counted from 1
    switch (PeriodicSettings.LineMode) {
    case 0:
        number = SendEdit.CaretLine() + 1;
        break;
    case 1:
        number = PeriodicSettings.FixedLine;
        break;
    case 2:
        if (uint32_t(PeriodicCursor) < uint32_t(PeriodicSettings.RangeFrom) ||
            uint32_t(PeriodicCursor) > uint32_t(PeriodicSettings.RangeTo))
            PeriodicCursor = PeriodicSettings.RangeFrom;
        number = PeriodicCursor;
        break;
    default:
        return;
    }
    std::string failure;
    try {
        if (SendTimedLine(LineIndexOf(number)) == TimedSend::NoSuchLine)
            failure = MissingLineMessage(number);
        else if (PeriodicSettings.LineMode == 2)
            ++PeriodicCursor;
    } catch (const engine::ConnectionError&) {
        failure = HexFormatMessage(number);
    }
    if (!failure.empty()) {
        PeriodicTimer->SetEnabled(false);
        ShowSendWarning(failure);
    }
}

// The connection drops what would only be passed over here, unless auto save still needs every
// line: then the lines come here, and auto save takes the ones the view passes over.
void TrafficEngine::HoldLineQueueToView() {
    Comm.LineQueueLimit = AutoSaveEnabled ? 0 : ViewBacklogLimit;
}

void TrafficEngine::PumpTick() {
    HoldLineQueueToView();
    // Lines not shown by the previous tick come first; new lines queue up behind them.
    if (PumpNext >= PumpBatch.size()) {
        PumpBatch.clear();
        PumpNext = 0;
        backlogBytes_ = 0;
    } else if (PumpNext >= 4096) {
        PumpBatch.erase(PumpBatch.begin(), PumpBatch.begin() + std::ptrdiff_t(PumpNext));
        PumpNext = 0;
    }
    TakeQueuedLines();
    PassOverBacklog();
    LastReceived.reset();
    // The tick's last line, for the receive trigger.
    const engine::TrafficLine* last = nullptr;
    // A device faster than the view must not freeze the window: once PumpBudgetMs are spent the
    // tick ends and the rest of the batch waits for the next one, in order. The budget covers
    // the end of the batch too, where the views lay out what was added: its cost per line, as the
    // last tick measured it, is set aside for every line drawn.
    const uint32_t start = clock_.TickCount();
    const bool drawing = PumpNext < PumpBatch.size() && DrawNow(start);
    if (drawing) {
        lastDrawStart_ = start;
        ShowEdit.BeginBatch();
        FindEdit.BeginBatch();
    }
    std::size_t drawn = 0;
    while (drawing && PumpNext < PumpBatch.size()) {
        const double endCost = double(drawn) * endBatchMsPerLine_;
        if (double(uint32_t(clock_.TickCount() - start)) + endCost >= PumpBudgetMs)
            break;
        const engine::QueuedLine& queued = PumpBatch[PumpNext++];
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
        ReceiveTriggerState = 1;
        last = &queued.Line;
        const std::optional<text::ColorRef> color = ShownColor(queued.Line);
        if (!color)
            continue;
        ShowEdit.MoveCaretToEnd();
        AppendLine(ShowEdit, DisplayPrefix(queued.Line), *color,
                   queued.Line.Data.Shown(shownScratch_));
    }
    if (last && last->Received())
        LastReceived = last->Data;
    if (drawing) {
        const uint32_t ending = clock_.TickCount();
        FindEdit.EndBatch();
        ShowEdit.EndBatch();
        if (drawn > 0)
            endBatchMsPerLine_ = double(uint32_t(clock_.TickCount() - ending)) / double(drawn);
    }
    if (Comm.Monitoring.load() && TriggersArmed) {
        if (TimingTriggerEnabledCopy())
            TimingTriggerStep();
        if (ReceiveTriggerEnabledCopy())
            ReceiveTriggerStep(LastReceived ? &*LastReceived : nullptr);
    }
    // Lines the connection queues from now on call OnNews again (TakeLines emptied its queue),
    // so stopping here loses no wake.
    if (!PumpHasWork())
        PumpTimer->SetEnabled(false);
}

bool TrafficEngine::DrawNow(uint32_t now) const {
    if (DrawPaceMs == 0 || !lastDrawStart_ || uint32_t(now - *lastDrawStart_) >= DrawPaceMs)
        return true;
    return Comm.Monitoring.load() && TriggersArmed && ReceiveTriggerEnabledCopy();
}

std::optional<text::ColorRef> TrafficEngine::ShownColor(const engine::TrafficLine& line) const {
    const bool received = line.Received();
    if (!(received ? ShowReceiving : ShowSending) || !PassesFilter(settings_, line.Data))
        return std::nullopt;
    return received ? settings_.ReceiveFontColor : settings_.SendFontColor;
}

std::string TrafficEngine::DisplayPrefix(const engine::TrafficLine& line) const {
    return text::TrafficDisplayPrefix(!line.Received(), line.Time, ShowTime, ShowRxTx);
}

// The view draws at most PumpBudgetMs per tick, so a device faster than that would grow the
// backlog without end. Past ViewBacklogLimit the oldest lines not shown yet are passed over, down
// to half the limit: the view stays current and marks the gap, and every line passed over still
// goes to auto save (the engine counted it in RX when it was queued).
void TrafficEngine::PassOverBacklog() {
    if (backlogBytes_ <= ViewBacklogLimit)
        return;
    // The newest line always stays, so the mark has a line to stand before.
    while (backlogBytes_ > ViewBacklogLimit / 2 && PumpNext + 1 < PumpBatch.size())
        PassOver(std::move(PumpBatch[PumpNext++]));
}

void TrafficEngine::TakeQueuedLines() {
    const std::size_t taken = PumpBatch.size();
    Comm.TakeLines(PumpBatch);
    for (std::size_t i = taken; i < PumpBatch.size(); ++i)
        backlogBytes_ += PumpBatch[i].TextSize();
}

// Taken by value: a long backlog frees each line as it is passed over.
void TrafficEngine::PassOver(engine::QueuedLine queued) {
    backlogBytes_ -= queued.TextSize();
    if (queued.Gap) {
        CountGap(queued);
        return;
    }
    const std::optional<text::ColorRef> color = ShownColor(queued.Line);
    if (!color)
        return;
    unshownBytes_ += queued.Bytes;
    ViewDroppedBytes += queued.Bytes;
    if (AutoSaveEnabled)
        CollectForAutoSave(
            ViewText(DisplayPrefix(queued.Line), queued.Line.Data.Shown(shownScratch_)), *color);
}

// Lines the connection dropped before the pump took them: the view marks them when their
// direction is shown. Their data is gone, so the receive filter cannot be asked; they count
// as not shown whether or not it would have let them through.
void TrafficEngine::CountGap(const engine::QueuedLine& gap) {
    if (!(gap.Line.Received() ? ShowReceiving : ShowSending))
        return;
    unshownBytes_ += gap.Bytes;
    ViewDroppedBytes += gap.Bytes;
}

// "... N bytes not shown ..." on a line of its own, in the prefix colour.
void TrafficEngine::ShowUnshownMark() {
    std::u16string mark =
        AsciiToUtf16("... " + base::Counted(unshownBytes_, "byte", "bytes") + " not shown ...\n");
    unshownBytes_ = 0;
    const int last = ShowEdit.LineCount() - 1;
    if (last >= 0 && !ShowEdit.LineText(last).empty())
        mark.insert(mark.begin(), u'\n');
    showEndsWithCR_ = false;
    ShowEdit.MoveCaretToEnd();
    InsertTraffic(ShowEdit, {{}, std::move(mark)}, PrefixColor);
    AutoClear();
}

// The triggers count time (the trigger second, the send interval, the receive delay) on the
// pump's ticks, so the pump keeps its pace while they are armed.
bool TrafficEngine::PumpHasWork() const {
    if (PumpNext < PumpBatch.size())
        return true;
    return Comm.Monitoring.load() && TriggersArmed &&
           (TimingTriggerEnabledCopy() || ReceiveTriggerEnabledCopy());
}

void TrafficEngine::WakePump() {
    if (pumpRunning_ && !PumpTimer->Enabled())
        PumpTimer->SetEnabled(true);
}

void TrafficEngine::SetPumpRunning(bool running) {
    pumpRunning_ = running;
    PumpTimer->SetEnabled(running);
}

TrafficEngine::TrafficText TrafficEngine::ViewText(std::string_view prefix, std::string_view data) {
    const bool tagged = settings_.ShowRxTx || settings_.ShowTime;
    return tagged ? TaggedText(prefix, data) : TerminalText(data);
}

TrafficEngine::TrafficText TrafficEngine::TaggedText(std::string_view prefix,
                                                     std::string_view data) {
    std::u16string text = text::ToDisplayText(WithoutFinalBreak(data));
    text += u'\n';
    return {AsciiToUtf16(prefix), std::move(text)};
}

// Terminal display: lines flow into one another, hex bytes kept apart by one space, and a CR
// ending one line with the LF starting the next make one break.
TrafficEngine::TrafficText TrafficEngine::TerminalText(std::string_view data) {
    std::string_view shown = data;
    if (showEndsWithCR_ && shown.starts_with('\n'))
        shown.remove_prefix(1);
    std::u16string text = text::ToDisplayText(shown);
    if (Comm.HexReceive.load())
        text += u' ';
    if (!data.empty())
        showEndsWithCR_ = data.back() == '\r';
    return {{}, std::move(text)};
}

void TrafficEngine::InsertTraffic(text::IRichEdit& editor, const TrafficText& text,
                                  text::ColorRef color) {
    editor.MoveCaretToEnd();
    editor.SetInsertionFont(TrafficFont, false, false, false);
    if (!text.prefix.empty()) {
        editor.SetInsertionColor(PrefixColor);
        editor.InsertAtCaret(text.prefix);
    }
    editor.SetInsertionColor(color);
    editor.InsertAtCaret(text.data);
}

// The view keeps the keyboard focus while lines arrive: taking it away on every line (to a
// hidden edit box, as a workaround for a caret that fights the appends elsewhere) would stop the
// user from selecting and copying traffic while a device talks.
void TrafficEngine::AppendLine(text::IRichEdit& editor, std::string_view prefix,
                               text::ColorRef color, std::string_view data) {
    if (&editor == &ShowEdit) {
        // Made once: the auto-save copy gets exactly what the view shows.
        TrafficText text = ViewText(prefix, data);
        InsertTraffic(ShowEdit, text, color);
        AutoClear();
        AutoSave(text, color);
    } else if (&editor == &FindEdit) {
        InsertTraffic(FindEdit, TaggedText(prefix, data), color);
    }
}

void TrafficEngine::AppendLine(text::IRichEdit& editor, std::u16string_view prefix,
                               text::ColorRef color, std::u16string_view text) {
    if (&editor != &FindEdit)
        return;
    std::u16string line(text);
    line += u'\n';
    InsertTraffic(FindEdit, {std::u16string(prefix), std::move(line)}, color);
}

void TrafficEngine::AutoClear() {
    if (settings_.AutoClearEnabled != 1)
        return;
    if (ContentLineCount(ShowEdit) > settings_.AutoClearLines)
        KeepLastLines(ShowEdit, settings_.AutoClearKeepLines);
}

void TrafficEngine::ApplyPeriodicSettings() {
    PeriodicSettings.LineMode = settings_.PeriodicLineMode;
    PeriodicSettings.FixedLine = settings_.PeriodicFixedLine;
    PeriodicSettings.RangeFrom = settings_.PeriodicRangeFrom;
    PeriodicSettings.RangeTo = settings_.PeriodicRangeTo;
    PeriodicSettings.Interval = settings_.PeriodicInterval;
}

void TrafficEngine::ApplyTriggerSettings() {
    static_assert(offsetof(SettingsRecord, ChecksumKind) -
                      offsetof(SettingsRecord, TimingTriggerEnabled) ==
                  sizeof(TriggerSettings));
    std::memcpy(TriggerSettings.data(),
                reinterpret_cast<const unsigned char*>(&settings_) +
                    offsetof(SettingsRecord, TimingTriggerEnabled),
                sizeof(TriggerSettings));
}

bool TrafficEngine::TimingTriggerEnabledCopy() const {
    return (TriggerSettings[0] & 0xFF) != 0;
}

bool TrafficEngine::ReceiveTriggerEnabledCopy() const {
    constexpr std::size_t at = offsetof(SettingsRecord, ReceiveTriggerEnabled) -
                               offsetof(SettingsRecord, TimingTriggerEnabled);
    return (TriggerSettings[at / 4] & 0xFF) != 0;
}

void TrafficEngine::UpdateCaretInfo() {
    ActiveIsHex = ActiveEdit == &SendEdit ? Comm.HexSend.load() : Comm.HexReceive.load();
    int line = ActiveEdit->CaretLine();
    int column = ActiveEdit->CaretColumn();
    std::u16string text = ActiveEdit->LineText(line).substr(0, std::size_t(std::max(column, 0)));
    if (text.size() > 1 && text[0] == u'[') {
        std::size_t close = text.find(u']');
        text = close == std::u16string::npos || close + 2 > text.size() ? std::u16string{}
                                                                        : text.substr(close + 2);
    }
    CaretColumn = ActiveIsHex ? text::CountHexBytes(ViewBytes(text), 1) : int(text.size());
    CaretLine = line + 1;
    SelectionCount = 0;
}

void TrafficEngine::UpdateSelectionInfo() {
    if (!ActiveEdit->HasSelection())
        return;
    std::u16string selected = ActiveEdit->SelectedText();
    SelectionCount = ActiveIsHex ? text::CountHexBytes(text::TrimControls(ViewBytes(selected)), 2)
                                 : int(selected.size());
}

void TrafficEngine::ValuePopupHook(bool ctrlHeld) {
    if (!ctrlHeld || !ActiveEdit->HasSelection() || !OnValuePopup)
        return;
    std::string selected = ViewBytes(ActiveEdit->SelectedText());
    std::string_view trimmed = text::TrimControls(selected);
    if (!text::IsHexText(trimmed))
        return;
    std::string digits = text::RemoveSpaces(trimmed);
    if (digits.size() > 8)
        return;
    OnValuePopup(uint32_t(std::stoul(digits, nullptr, 16)), text::HexToBinaryText(digits));
}

void TrafficEngine::EditorPressed(text::IRichEdit& editor) {
    ActiveEdit = &editor;
    UpdateCaretInfo();
}

void TrafficEngine::TimingTriggerStep() {
    Triggers.TimingStep();
}

void TrafficEngine::ReceiveTriggerStep(const engine::TrafficData* lastReceived) {
    Triggers.ReceiveStep(lastReceived);
}

} // namespace traffic
