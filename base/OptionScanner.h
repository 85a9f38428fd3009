#pragma once
// The command-line words of a program, read in the GNU manner: "--name VALUE" or
// "--name=VALUE" for an option that takes a value, "--name" for one that does not, and other
// spellings ("-h", Qt's "-platform") as the program declares them. A word that is no declared
// option, a stray word too, is refused by name. Both programs read their command lines with it,
// so they answer alike. Any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace base {

struct OptionRule {
    std::string_view spelling; // the word as typed: "--port", "-h"
    std::string_view name;     // what the program calls it: "port", "help"
    bool takesValue = false;
};

struct ScannedOption {
    std::string_view name;
    std::string_view spelling;
    std::string value; // empty for an option without a value
};

class OptionScanner {
public:
    // argv[0] is the program and is skipped; argv and rules must outlive the scanner.
    OptionScanner(int argc, const char* const* argv, std::span<const OptionRule> rules);

    // The next option in the order given; nullopt at the end, or at a word that is wrong, which
    // Error() then names: "unknown option 'WORD'", "missing value for --port",
    // "option '--help' takes no value".
    std::optional<ScannedOption> Next();
    const std::string& Error() const { return error_; }

private:
    const OptionRule* Find(std::string_view spelling) const;

    int argc_;
    const char* const* argv_;
    std::span<const OptionRule> rules_;
    int next_ = 1;
    std::string error_;
};

} // namespace base
