/*
 * Walks argv once, matching each word against the declared rules. Next() moves the position past
 * one option and its value, and the first error stays set, so further calls return nothing.
 */
#include "base/OptionScanner.h"

namespace base {

OptionScanner::OptionScanner(int argc, const char* const* argv, std::span<const OptionRule> rules)
    : argc_(argc), argv_(argv), rules_(rules) {}

const OptionRule* OptionScanner::Find(std::string_view spelling) const {
    for (const OptionRule& rule : rules_) {
        if (rule.spelling == spelling) {
            return &rule;
        }
    }
    return nullptr;
}

std::optional<ScannedOption> OptionScanner::Next() {
    if (!error_.empty() || next_ >= argc_) {
        return std::nullopt;
    }
    const std::string_view word = argv_[next_++];
    std::string_view spelling = word;
    std::optional<std::string_view> attached; // the value of "--name=value"
    // Only words with a leading dash are split, and at the first '=': "--port=a=b" gives the value
    // "a=b", while a stray "a=b" is looked up and reported whole.
    if (const size_t equals = word.find('='); word.starts_with('-') && equals != word.npos) {
        spelling = word.substr(0, equals);
        attached = word.substr(equals + 1);
    }
    const OptionRule* rule = Find(spelling);
    if (rule == nullptr) {
        error_ = "unknown option '" + std::string(spelling) + "'";
        return std::nullopt;
    }
    ScannedOption option{rule->name, rule->spelling, {}};
    if (!rule->takesValue) {
        if (attached) {
            error_ = "option '" + std::string(spelling) + "' takes no value";
            return std::nullopt;
        }
        return option;
    }
    if (attached) {
        option.value = *attached;
    } else if (next_ < argc_) {
        // The next word is taken whatever it looks like: "--port --help" makes "--help" the value.
        option.value = argv_[next_++];
    } else {
        error_ = "missing value for " + std::string(spelling);
        return std::nullopt;
    }
    return option;
}

} // namespace base
