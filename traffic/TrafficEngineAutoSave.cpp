// The send engine's share of auto save: the lines the receive view shows are staged for the
// writer and shown in the search output until they are handed over. GUI thread (see
// TrafficEngine.h).

#include "traffic/TrafficEngine.h"

#include <algorithm>
#include <utility>

namespace traffic {

void TrafficEngine::SetAutoSave(bool on) {
    AutoSaveEnabled = on;
    HoldLineQueueToView();
}

std::string TrafficEngine::AutoSaveFolder() const {
    const std::string stored = settings_.AutoSaveFolder.Get();
    if (autoSaveFolder_.size() > stored.size() && autoSaveFolder_.starts_with(stored))
        return autoSaveFolder_;
    return stored;
}

void TrafficEngine::SetAutoSaveFolder(const std::string& folder) {
    settings_.AutoSaveFolder.Set(folder);
    autoSaveFolder_ = folder;
}

void TrafficEngine::AutoSave(const TrafficText& text, text::ColorRef color) {
    if (!AutoSaveEnabled)
        return;
    stagingToSearchOutput_ = true;
    InsertTraffic(FindEdit, text, color);
    stagingToSearchOutput_ = false;
    CollectForAutoSave(text, color);
}

// The file is written by the writer's thread, so the window never waits for a disk. The search
// output shows the lines collected since the last hand-over, so they leave it with the stage.
void TrafficEngine::CollectForAutoSave(const TrafficText& text, text::ColorRef color) {
    AutoSaveWriter->Stage(text.prefix, PrefixColor);
    AutoSaveWriter->Stage(text.data, color);
    if (AutoSaveWriter->StagedLines() < std::size_t(std::max(settings_.AutoSaveLines, 1)))
        return;
    AutoSaveWriter->HandOver(AutoSaveFolder());
    RemoveAutoSaveLines();
}

// Only auto save's own text leaves: what Find All (or the user) put into the search output is
// in no file. The last range goes first, so the positions of the ones before it hold.
void TrafficEngine::RemoveAutoSaveLines() {
    if (!searchOutput_.AnyUnowned()) {
        FindEdit.Clear();
        return;
    }
    const std::vector<std::pair<int, int>> ranges = searchOutput_.OwnedRanges();
    FindEdit.BeginBatch();
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        FindEdit.DeleteRange(range->first, range->second);
    FindEdit.EndBatch();
    FindEdit.MoveCaretToEnd();
}

bool TrafficEngine::AutoSavePending() const {
    return AutoSaveWriter->HasStaged() || AutoSaveWriter->WaitingLines() > 0;
}

void TrafficEngine::SaveRemaining() {
    const std::string folder = AutoSaveFolder();
    AutoSaveWriter->HandOver(folder);
    AutoSaveWriter->RetryNow(folder);
    RemoveAutoSaveLines();
}

AutoSaver::Left TrafficEngine::WriteAutoSaveAtExit() {
    if (AutoSaveEnabled) {
        TakeQueuedLines();
        while (PumpNext < PumpBatch.size())
            PassOver(std::move(PumpBatch[PumpNext++]));
    }
    if (!AutoSavePending())
        return {};
    return AutoSaveWriter->WriteAll(AutoSaveFolder());
}

} // namespace traffic
