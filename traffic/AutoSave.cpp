/*
 * Saves coloured text as RTF files, one per batch. Stage collects text in stage_, HandOver moves
 * it as one batch into the waiting_ queue, and Pass, run by the writer thread or by WriteAll when
 * there is none, writes the oldest batch. A batch that fails returns to the front, so the order is
 * kept, and is retried later. Trim bounds the queue by dropping the oldest lines. mutex_ guards
 * the queue, its counters and the flags, but not stage_.
 */
#include "traffic/AutoSave.h"

#include "base/Clock.h"
#include "base/Counted.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace traffic {

namespace {

namespace fs = std::filesystem;

// While a retry waits, the writer looks at the clock this often.
constexpr auto RetryPoll = std::chrono::milliseconds(200);
// A second holding more files than this has no free name left.
constexpr int MaxSuffix = 99999;

// "yyyymmddhhmmss" of the local date and time.
std::string LocalStamp() {
    const std::tm local = base::LocalTime(std::time(nullptr));
    char name[32];
    std::strftime(name, sizeof name, "%Y%m%d%H%M%S", &local);
    return name;
}

// The n-th name of a second: the stamp alone, then "_001", "_002" ... so that the names sort in
// the order the files were written.
std::string FileName(const std::string& stamp, int suffix) {
    if (suffix == 0) {
        return stamp + ".rtf";
    }
    char number[16];
    std::snprintf(number, sizeof number, "_%03d", suffix);
    return stamp + number + ".rtf";
}

std::string Lines(std::size_t count) {
    return base::Counted(count, "line", "lines");
}

std::string FailedText(const std::string& error, std::size_t kept) {
    return "Auto save could not write a file.\n" + error + "\n\nThe " + Lines(kept) +
           (kept == 1 ? " not saved yet is kept" : " not saved yet are kept") +
           ", and auto save tries again every " + std::to_string(AutoSaver::RetryMs / 1000) +
           " seconds.";
}

std::string BehindText(const std::string& folder, std::size_t dropped) {
    return "Auto save falls behind: the folder \"" + folder +
           "\" takes the files more slowly than the traffic arrives.\n\nThe oldest lines waiting "
           "to be saved are dropped (" +
           Lines(dropped) + " so far).";
}

std::string RecoveredText(const fs::path& file, std::size_t dropped) {
    std::string text = "Auto save writes its files again: \"" + file.string() + "\" was written.";
    if (dropped > 0) {
        text += "\n\n" + Lines(dropped) +
                (dropped == 1 ? " could not be kept while it waited and is lost."
                              : " could not be kept while they waited and are lost.");
    } else {
        text += "\n\nNo line was lost.";
    }
    return text;
}

} // namespace

// --- StagedText ---

std::size_t StagedText::Lines() const {
    if (text.empty()) {
        return 0;
    }
    // A closing break ends the last line and opens no new one: "a\nb" and "a\nb\n" both hold 2
    // lines.
    return breaks + 1 - (text.back() == u'\n' ? 1 : 0);
}

void StagedText::Append(std::u16string_view add, text::ColorRef color) {
    if (add.empty()) {
        return;
    }
    const std::size_t lastBreak = text.rfind(u'\n');
    const std::size_t lineLength =
        lastBreak == std::u16string::npos ? text.size() : text.size() - lastBreak - 1;
    const std::u16string prepared = text::richtext::PrepareInsert(add, lineLength, true);
    if (prepared.empty()) {
        return;
    }
    // A run is the offset where a colour starts and reaches to the next run, so text of the same
    // colour just lengthens the last one. The first run starts at 0.
    if (runs.empty() || runs.back().second != color) {
        runs.emplace_back(text.size(), color);
    }
    breaks += std::size_t(std::count(prepared.begin(), prepared.end(), u'\n'));
    text += prepared;
}

void StagedText::DropLines(std::size_t count) {
    if (count == 0) {
        return;
    }
    if (count >= Lines()) {
        *this = {};
        return;
    }
    std::size_t cut = 0;
    for (std::size_t found = 0; found < count; ++found) {
        cut = text.find(u'\n', cut) + 1;
    }
    text.erase(0, cut);
    breaks -= count;
    // The run that covers the new start begins there; the ones before it go.
    auto first = std::upper_bound(runs.begin(), runs.end(), cut,
                                  [](std::size_t at, const auto& run) { return at < run.first; });
    runs.erase(runs.begin(), first - 1);
    runs.front().first = 0;
    // With runs at 0, 4 and 10 and a cut of 6, the run at 4 now starts at 0 and the one at 10
    // moves to 4.
    for (std::size_t i = 1; i < runs.size(); ++i) {
        runs[i].first -= cut;
    }
}

// Counts leading lines until their text, breaks included, takes up the bytes asked for: for 8
// bytes of "ab\ncd\n" the first line gives 6, so the answer is 2. Too little text gives all lines.
std::size_t StagedText::LinesHolding(std::size_t bytes) const {
    std::size_t lines = 0;
    for (std::size_t at = text.find(u'\n'); at != std::u16string::npos;
         at = text.find(u'\n', at + 1)) {
        ++lines;
        if ((at + 1) * sizeof(char16_t) >= bytes) {
            return lines;
        }
    }
    return Lines();
}

// Capacity, not size, since this is the memory held. A change to a waiting batch must therefore
// take its old figure off waitingBytes_ first and add the new one afterwards.
std::size_t StagedText::Bytes() const {
    return text.capacity() * sizeof(char16_t) + runs.capacity() * sizeof(runs[0]);
}

// Each line becomes a paragraph and each colour within it a run: "ab\ncd" with runs at 0 and 4
// gives "ab", then "c" and "d".
rtf::Document StagedText::ToDocument() const {
    rtf::Document doc;
    doc.paragraphs.emplace_back();
    std::size_t run = 0;
    for (std::size_t at = 0; at < text.size();) {
        while (run + 1 < runs.size() && runs[run + 1].first <= at) {
            ++run;
        }
        const std::size_t runEnd = run + 1 < runs.size() ? runs[run + 1].first : text.size();
        const std::size_t lineEnd = std::min(text.find(u'\n', at), text.size());
        const std::size_t end = std::min(runEnd, lineEnd);
        if (end > at) {
            const text::ColorRef c = runs[run].second;
            doc.paragraphs.back().runs.push_back(
                {text.substr(at, end - at), {text::RedOf(c), text::GreenOf(c), text::BlueOf(c)}});
        }
        if (end == lineEnd && lineEnd < text.size()) {
            doc.paragraphs.emplace_back();
            at = lineEnd + 1;
        } else {
            at = end;
        }
    }
    if (!text.empty() && text.back() == u'\n') {
        doc.paragraphs.pop_back();
    }
    return doc;
}

// --- AutoSaver ---

AutoSaver::AutoSaver(base::Clock& clock, bool withThread, AutoSaveBounds bounds)
    : clock_(clock), bounds_(bounds) {
    if (withThread) {
        thread_ = std::thread([this] { Run(); });
    }
}

AutoSaver::~AutoSaver() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        retryNow_ = true; // a folder that failed gets one more try
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

// Works on stage_ without the lock, so Stage, HandOver and WriteAll must not run at the same time
// on different threads.
void AutoSaver::Stage(std::u16string_view text, text::ColorRef color) {
    stage_.Append(text, color);
}

void AutoSaver::HandOver(const std::string& folder) {
    if (stage_.text.empty()) {
        return;
    }
    // The stage grew by doubling; what waits takes only what it holds.
    stage_.text.shrink_to_fit();
    stage_.runs.shrink_to_fit();
    {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        waitingLines_ += stage_.Lines();
        waitingBytes_ += stage_.Bytes();
        waiting_.push_back(std::move(stage_));
        Trim();
    }
    // A move leaves a plain counter such as breaks as it was, so the stage is reset whole.
    stage_ = {};
    wake_.notify_all();
}

void AutoSaver::RetryNow(const std::string& folder) {
    {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        retryNow_ = true;
    }
    wake_.notify_all();
}

AutoSaver::Left AutoSaver::WriteAll(const std::string& folder) {
    HandOver(folder);
    {
        std::lock_guard lock(mutex_);
        // HandOver returns before storing the folder when nothing is staged, yet older batches may
        // still wait for it.
        folder_ = folder;
        retryNow_ = true;
        writingAll_ = true;
        writeAllFailed_ = false;
        writeAllError_.clear();
    }
    if (thread_.joinable()) {
        wake_.notify_all();
        std::unique_lock lock(mutex_);
        // A failure is judged only once no write is under way: the thread may take the batch
        // that failed again before this wait wakes, and what waits is counted without it then.
        written_.wait(lock, [this] { return !writing_ && (writeAllFailed_ || waiting_.empty()); });
    } else {
        while (Pass()) {
        }
    }
    std::lock_guard lock(mutex_);
    writingAll_ = false;
    return {waitingLines_, writeAllError_};
}

std::vector<AutoSaveReport> AutoSaver::TakeReports() {
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

// With mutex_ held.
void AutoSaver::Report(AutoSaveReport report) {
    reports_.push_back(std::move(report));
    // Runs with mutex_ held, possibly on the writer thread. The hook should only pass the signal
    // on: calling TakeReports from here would lock mutex_ a second time.
    if (OnReport)
        OnReport();
}

std::size_t AutoSaver::WaitingLines() const {
    std::lock_guard lock(mutex_);
    return waitingLines_;
}

std::size_t AutoSaver::WaitingBytes() const {
    std::lock_guard lock(mutex_);
    return waitingBytes_;
}

bool AutoSaver::Busy() const {
    std::lock_guard lock(mutex_);
    return writing_ || !waiting_.empty();
}

// Needs mutex_ held. Batches of 10 and 5 lines that must lose 12 leave one of 3: the first goes
// whole, the second loses 2.
void AutoSaver::DropOldest(std::size_t lines) {
    while (lines > 0 && !waiting_.empty()) {
        StagedText& oldest = waiting_.front();
        const std::size_t have = oldest.Lines();
        const std::size_t drop = std::min(have, lines);
        waitingBytes_ -= oldest.Bytes();
        if (drop == have) {
            waiting_.pop_front();
        } else {
            oldest.DropLines(drop);
            oldest.text.shrink_to_fit();
            oldest.runs.shrink_to_fit();
            waitingBytes_ += oldest.Bytes();
        }
        waitingLines_ -= drop;
        dropped_ += drop;
        lines -= drop;
    }
}

void AutoSaver::Trim() {
    if (waitingLines_ <= bounds_.lineLimit && waitingBytes_ <= bounds_.byteLimit) {
        return;
    }
    if (waitingLines_ > bounds_.lineLimit) {
        // Cuts down to linesKept rather than just to the limit, which leaves room before the next
        // trim. linesKept must not exceed lineLimit, or the subtraction could wrap.
        DropOldest(waitingLines_ - bounds_.linesKept);
    }
    if (waitingBytes_ > bounds_.byteLimit) {
        while (waitingBytes_ > bounds_.bytesKept && !waiting_.empty()) {
            const StagedText& oldest = waiting_.front();
            const std::size_t excess = waitingBytes_ - bounds_.bytesKept;
            // At least one line goes per turn, so the loop ends. It runs again where the lines
            // dropped free less than the excess.
            DropOldest(oldest.Bytes() <= excess
                           ? oldest.Lines()
                           : std::max<std::size_t>(1, oldest.LinesHolding(excess)));
        }
    }
    // One report per spell of trouble. While writes fail, that report stands and dropped lines are
    // only counted, for the recovery text.
    if (trouble_ == Trouble::None) {
        trouble_ = Trouble::Behind;
        Report({true, BehindText(folder_, dropped_)});
    }
}

void AutoSaver::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        const auto ready = [this] {
            return stopping_ || retryNow_ || (!waiting_.empty() && !failing_);
        };
        // The retry delay is measured on clock_ inside Pass, and no notification announces its
        // end, so the wait times out by itself and Pass decides whether it is time.
        if (failing_) {
            wake_.wait_for(lock, RetryPoll, ready);
        } else {
            wake_.wait(lock, ready);
        }
        // At the end, what was handed over is still written; a folder that fails once more is
        // not waited for.
        if (stopping_ && (waiting_.empty() || (failing_ && !retryNow_))) {
            return;
        }
        lock.unlock();
        Pass();
        lock.lock();
    }
}

bool AutoSaver::Pass() {
    StagedText batch;
    fs::path folder;
    {
        std::lock_guard lock(mutex_);
        if (waiting_.empty()) {
            // Left set, the flag would keep Run's wait from blocking on an empty queue.
            retryNow_ = false;
            written_.notify_all();
            return false;
        }
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // are 32 ms.
        if (failing_ && !retryNow_ && uint32_t(clock_.TickCount() - failedAt_) < RetryMs) {
            return false;
        }
        retryNow_ = false;
        // Taken out of the queue so that Trim cannot drop lines from it while it is written
        // without the lock.
        batch = std::move(waiting_.front());
        waiting_.pop_front();
        waitingLines_ -= batch.Lines();
        waitingBytes_ -= batch.Bytes();
        folder = folder_;
        writing_ = true;
    }
    fs::path file;
    const base::FileStatus written = WriteBatch(folder, batch, file);
    std::lock_guard lock(mutex_);
    writing_ = false;
    written_.notify_all(); // WriteAll looks again once the lock is free
    if (written.ok()) {
        failing_ = false;
        // After failures one written file is recovery enough; after falling behind, the queue must
        // be empty as well.
        if (trouble_ == Trouble::Failing || (trouble_ == Trouble::Behind && waiting_.empty())) {
            Report({false, RecoveredText(file, dropped_)});
            trouble_ = Trouble::None;
            dropped_ = 0;
        }
        return true;
    }
    // Back in front of whatever was handed over meanwhile.
    waitingLines_ += batch.Lines();
    waitingBytes_ += batch.Bytes();
    waiting_.push_front(std::move(batch));
    if (writingAll_) {
        writeAllFailed_ = true;
        writeAllError_ = written.error;
    }
    failing_ = true;
    failedAt_ = clock_.TickCount();
    if (trouble_ != Trouble::Failing) {
        trouble_ = Trouble::Failing;
        Report({true, FailedText(written.error, waitingLines_)});
    }
    // The returned batch and what was handed over meanwhile may exceed the bounds together. Called
    // last, so that trouble_ is already Failing and no second report follows.
    Trim();
    return false;
}

base::FileStatus AutoSaver::WriteBatch(const fs::path& folder, const StagedText& batch,
                                       fs::path& file) {
    // Without this an empty folder would make the name relative, and the file would land in the
    // current directory.
    if (folder.empty()) {
        return {base::FileStatus::Failed, "No folder is set for auto save."};
    }
    const std::string bytes = rtf::Write(batch.ToDocument());
    const std::string stamp = LocalStamp();
    // Goes on after the last name used in this second: following "_001" the next try is "_002". A
    // new second starts with the bare stamp.
    int suffix = stamp == lastStamp_ ? lastSuffix_ + 1 : 0;
    for (; suffix <= MaxSuffix; ++suffix) {
        file = folder / FileName(stamp, suffix);
        bool taken = false;
        base::FileStatus written = base::WriteNewFile(file, bytes, taken);
        if (taken) {
            continue;
        }
        if (written.ok()) {
            lastStamp_ = stamp;
            lastSuffix_ = suffix;
        }
        return written;
    }
    return {base::FileStatus::Failed,
            "Cannot write into \"" + folder.string() + "\": every name of this second is taken."};
}

} // namespace traffic
