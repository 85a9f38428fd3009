#pragma once
// The lines of standard input, handed on only as fast as the receiver takes them: the monitor
// reads more only once every line read so far is handed on, so a full send queue holds input
// back (in the pipe, and so in the program writing it) instead of losing lines. Main thread.

#include <functional>
#include <string>
#include <string_view>

namespace cli {

class InputLines {
public:
    // True while more input may come.
    bool Open() const { return open_; }
    // True while whole lines read are still to be handed on; no more is read meanwhile.
    bool Holding() const { return next_ < complete_; }
    // Takes bytes read from the input (cli/StandardInput.h).
    void Add(std::string_view bytes);
    // The input ended: a last line without a line end is still a line.
    void End();
    // Hands lines to take, oldest first, while room() says there is room for one more.
    void HandOn(const std::function<bool()>& room,
                const std::function<void(std::string_view)>& take);

private:
    bool open_ = true;
    std::string buffer_;  // read bytes; the lines from next_ on are still to be handed on
    size_t next_ = 0;     // the first line not handed on
    size_t complete_ = 0; // the end of the last whole line read; an unfinished one follows
};

} // namespace cli
