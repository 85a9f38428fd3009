#include "traffic/AutoSaveStaging.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace traffic {

AutoSaveStaging::AutoSaveStaging(SettingsRecord& settings, text::IRichEdit& searchOutput,
                                 base::Clock& clock)
    : settings_(settings), searchOutput_(searchOutput),
      writer_(std::make_unique<AutoSaver>(clock)) {
    searchOutput_.SetChangeObserver([this](int position, int removed, int added) {
        owned_.Changed(position, removed, added, stagingToSearchOutput_);
    });
}

AutoSaveStaging::~AutoSaveStaging() {
    searchOutput_.SetChangeObserver({});
}

std::string AutoSaveStaging::Folder() const {
    const std::string stored = settings_.AutoSaveFolder.Get();
    if (folder_.size() > stored.size() && folder_.starts_with(stored))
        return folder_;
    return stored;
}

void AutoSaveStaging::SetFolder(const std::string& folder) {
    settings_.AutoSaveFolder.Set(folder);
    folder_ = folder;
}

void AutoSaveStaging::ShowAndCollect(const TrafficText& text, text::ColorRef color) {
    if (!enabled_)
        return;
    stagingToSearchOutput_ = true;
    InsertTraffic(searchOutput_, text, color);
    stagingToSearchOutput_ = false;
    Collect(text, color);
}

// The file is written by the writer's thread, so the window never waits for a disk. The search
// output shows the lines collected since the last hand-over, so they leave it with the stage.
void AutoSaveStaging::Collect(const TrafficText& text, text::ColorRef color) {
    writer_->Stage(text.prefix, PrefixColor);
    writer_->Stage(text.data, color);
    if (writer_->StagedLines() < std::size_t(std::max(settings_.AutoSaveLines, 1)))
        return;
    writer_->HandOver(Folder());
    RemoveStagedLines();
}

// Only auto save's own text leaves: what Find All (or the user) put into the search output is
// in no file. The last range goes first, so the positions of the ones before it hold.
void AutoSaveStaging::RemoveStagedLines() {
    if (!owned_.AnyUnowned()) {
        searchOutput_.Clear();
        return;
    }
    const std::vector<std::pair<int, int>> ranges = owned_.OwnedRanges();
    searchOutput_.BeginBatch();
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        searchOutput_.DeleteRange(range->first, range->second);
    searchOutput_.EndBatch();
    searchOutput_.MoveCaretToEnd();
}

bool AutoSaveStaging::Pending() const {
    return writer_->HasStaged() || writer_->WaitingLines() > 0;
}

void AutoSaveStaging::SaveRemaining() {
    const std::string folder = Folder();
    writer_->HandOver(folder);
    writer_->RetryNow(folder);
    RemoveStagedLines();
}

AutoSaver::Left AutoSaveStaging::WriteAll() {
    if (!Pending())
        return {};
    return writer_->WriteAll(Folder());
}

} // namespace traffic
