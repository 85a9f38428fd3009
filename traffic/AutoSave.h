#pragma once
// AutoSaver: auto save's collection of shown lines and the writer that turns it into files.
//
// The pump stages every line it shows while auto save is on, exactly as the view got it (same
// text, same colours, same line breaks). Once the stage holds the line count, the pump hands it
// over and the stage starts empty. The writer, a thread of its own, writes each handed-over
// batch as one RTF file into the auto-save folder, named after the local date and time
// ("yyyymmddhhmmss.rtf"; further files of the same second get "_001", "_002" ... before ".rtf"),
// and flushes it to the disk. So a slow disk or a network folder never holds up the window, and
// no file ever replaces another (a name that exists, even one another copy of the program wrote
// a moment ago, is never reused).
//
// A batch the writer could not write (full disk, read-only or vanished folder) stays and is
// tried again every RetryMs, oldest first, until a write works. Lines waiting for the writer are
// bounded like the views (AutoSaveBounds, ViewLines.h): beyond ViewLineLimit the oldest are
// dropped so that ViewLinesKept remain; and as long hex lines at full speed would still take
// gigabytes, beyond 64 MiB of memory the oldest are dropped so that 48 MiB remain. The trouble is
// reported once when it begins and once when writing works again (with the number of lines dropped
// meanwhile); the window shows the reports. At the end of the program WriteAll writes what is
// staged and what waits, and says what it could not write.
//
// Threads: Stage, StagedLines, HandOver, RetryNow, WriteAll, TakeReports, WaitingLines,
// WaitingBytes, Busy, construction and destruction on the GUI thread; the writer thread runs
// Pass. Without a writer thread (a test) the caller runs Pass itself (WriteAll does).

#include "base/Clock.h"
#include "base/Files.h"
#include "text/RichEditApi.h"
#include "text/rtf/Rtf.h"
#include "traffic/ViewLines.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace traffic {

// Coloured text as a view holds it: lines separated by '\n', each colour starting at an offset.
struct StagedText {
    std::u16string text;
    std::vector<std::pair<std::size_t, text::ColorRef>> runs; // ascending offsets
    std::size_t breaks = 0;                                   // '\n' in text

    // Lines holding text: a final break ends the last line and starts none.
    std::size_t Lines() const;
    // Appends at the end as a view appends at its caret (its paragraph limits included).
    void Append(std::u16string_view add, text::ColorRef color);
    // Removes the oldest `count` lines.
    void DropLines(std::size_t count);
    // The oldest lines that together hold at least `bytes` bytes of Bytes() (all when fewer).
    std::size_t LinesHolding(std::size_t bytes) const;
    // Memory the text and its colours take.
    std::size_t Bytes() const;
    // One paragraph a line; the empty line after a final break is not written.
    rtf::Document ToDocument() const;
};

struct AutoSaveReport {
    bool trouble = false; // true: files are not written (or lines were dropped); false: works again
    std::string text;
};

// More lines waiting for the writer than lineLimit are cut back to the newest linesKept, and lines
// taking more than byteLimit bytes of memory to the newest that take at most bytesKept.
struct AutoSaveBounds {
    std::size_t lineLimit = ViewLineLimit;
    std::size_t linesKept = ViewLinesKept;
    std::size_t byteLimit = std::size_t(64) << 20;
    std::size_t bytesKept = std::size_t(48) << 20;
};

class AutoSaver {
public:
    static constexpr uint32_t RetryMs = 10000;
    // withThread false: no writer thread is started; the caller runs Pass.
    explicit AutoSaver(base::Clock& clock, bool withThread = true, AutoSaveBounds bounds = {});
    // Lets the writer write what was handed over (a failing folder gets one more try) and ends
    // it. Lines still staged are not written.
    ~AutoSaver();
    AutoSaver(const AutoSaver&) = delete;
    AutoSaver& operator=(const AutoSaver&) = delete;

    void Stage(std::u16string_view text, text::ColorRef color);
    std::size_t StagedLines() const { return stage_.Lines(); }
    bool HasStaged() const { return !stage_.text.empty(); }
    // The stage goes to the writer, for a file in folder; nothing when the stage is empty.
    void HandOver(const std::string& folder);
    // Waiting lines are written into folder from now on, and a writer that waits after a failure
    // tries again at once.
    void RetryNow(const std::string& folder);

    // What WriteAll could not write: the lines, and the reason of the write that failed.
    struct Left {
        std::size_t lines = 0;
        std::string error;
    };
    // For the end of the program: the stage goes to the writer too, every waiting batch is
    // tried at once, and the call returns when all are written or a write failed. Lines not
    // written stay waiting, should the program go on.
    Left WriteAll(const std::string& folder);

    // Reports made since the last call, oldest first.
    std::vector<AutoSaveReport> TakeReports();
    // Called as each report is made, on the thread that made it (the writer's, or the caller's
    // of HandOver), with the writer's lock held: it may only post a call for later, so a front
    // end that looks at the reports when something changes looks soon. Set before the first
    // hand-over.
    std::function<void()> OnReport;
    // Lines handed over and not written yet, and the memory they take.
    std::size_t WaitingLines() const;
    std::size_t WaitingBytes() const;
    // Lines wait for the writer or a file is being written.
    bool Busy() const;

    // Writer thread: writes the oldest waiting batch when one waits and no retry delay runs.
    // True when a file was written.
    bool Pass();

private:
    enum class Trouble { None, Behind, Failing };

    void Run();
    // Under mutex_: keeps the waiting lines within the bounds, counting what goes.
    void Trim();
    // Keeps a report and tells OnReport (mutex_ held).
    void Report(AutoSaveReport report);
    // Under mutex_: drops the oldest `lines` waiting lines, or as many as wait.
    void DropOldest(std::size_t lines);
    // Writer thread: writes one batch under a free name; `file` gets the name used.
    base::FileStatus WriteBatch(const std::filesystem::path& folder, const StagedText& batch,
                                std::filesystem::path& file);

    base::Clock& clock_;
    const AutoSaveBounds bounds_;
    StagedText stage_; // GUI thread

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_; // WriteAll waits on it
    std::deque<StagedText> waiting_;
    std::size_t waitingLines_ = 0;
    std::size_t waitingBytes_ = 0;
    std::string folder_;
    bool writing_ = false;
    bool stopping_ = false;
    bool failing_ = false; // the last write failed: retries wait RetryMs
    bool retryNow_ = false;
    // Set by WriteAll; the first write that fails while it waits ends the wait with its reason.
    bool writingAll_ = false;
    bool writeAllFailed_ = false;
    std::string writeAllError_;
    uint32_t failedAt_ = 0;
    Trouble trouble_ = Trouble::None;
    std::size_t dropped_ = 0;
    std::vector<AutoSaveReport> reports_;

    // Writer thread only: the name last used, so a later file of the same second follows it.
    std::string lastStamp_;
    int lastSuffix_ = 0;

    std::thread thread_;
};

} // namespace traffic
