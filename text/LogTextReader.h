#pragma once
// Turns the bytes of a log file, given in pieces as they are read, into the lines of a LineStore:
// RTF with its colours and bold/italic/underline, or plain text (UTF-8 when the whole file is,
// else one character per byte). The receive view opens files through it, so a file is never
// held whole and what its text costs in memory is bounded, whatever the file holds: past the
// limits the oldest lines go, as a traffic view keeps its newest lines.
//
// Breaks are those of the views: "\r\n", '\r', '\n' and U+2029 in the text, and each RTF
// paragraph but the last. A line longer than LongestLine characters (the limit at which an
// insertion is split, richtext::SplitLimit) is cut into lines of at most that length, after a
// space near the cut where there is one: a view lays out, draws and searches a line at a time.
//
// Threads: one thread at a time (the store's).

#include "text/LineStore.h"
#include "text/rtf/Rtf.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace text {

class LogTextReader {
public:
    enum class Outcome {
        Whole,   // everything the file held is in the store
        Damaged, // malformed RTF: the store holds what could be read; Error() says what is wrong
        Cut,     // the text was beyond the limits: the store holds its last lines
    };

    static constexpr std::size_t LongestLine = richtext::SplitLimit;
    // What the lines kept may cost: two bytes a character and LineCost bytes a line (the line's
    // own strings and runs), 512 MiB unless told otherwise. While reading, up to an eighth more
    // is kept before the oldest lines go, so they go in batches.
    static constexpr std::size_t LineCost = 128;
    static constexpr std::size_t DefaultLimit = std::size_t(512) << 20;
    static constexpr std::size_t AllLines = std::size_t(-1);

    // `into` should be empty; it is filled as the pieces come. At most `lines` lines are kept
    // (the empty one after a last break is not counted).
    LogTextReader(LineStore& into, bool asRtf, std::size_t limit = DefaultLimit,
                  std::size_t lines = AllLines);
    ~LogTextReader();

    // The next bytes of the file (a piece may end anywhere); `last`: the file ends after them.
    // False: plain text read as UTF-8 so far turned out not to be UTF-8; the store was emptied and
    // the file must be given again from its start, to be read one character per byte.
    bool Feed(std::string_view bytes, bool last);
    // No further byte can change the store or the outcome (the RTF document broke off, or the
    // last piece was given): the caller may stop reading.
    bool Done() const;
    // Once the last piece was given, or Done.
    Outcome Result() const;
    const std::string& Error() const;

private:
    class Lines;
    void FeedRtf(std::string_view bytes, bool last);
    void FeedPlain(std::string_view bytes, bool last, bool& again);

    LineStore& store_;
    bool asRtf_;
    std::unique_ptr<Lines> lines_;
    std::unique_ptr<rtf::StreamReader> rtf_;
    bool pendingBreak_ = false; // an RTF paragraph ended; a break goes before any more text
    // Plain text.
    bool utf8_ = true;
    bool started_ = false;    // the byte-order mark was looked for
    bool nonAscii_ = false;   // characters above 127 were read as UTF-8
    std::string held_;        // the start of a UTF-8 sequence the next piece completes
    bool heldReturn_ = false; // the piece ended in '\r': a '\n' starting the next is its pair
    bool ended_ = false;
    std::string error_;
};

} // namespace text
