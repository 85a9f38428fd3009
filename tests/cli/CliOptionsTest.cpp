// ombrixa-cli's command line: what it takes, what it refuses and the reasons it gives.
#include "cli/CliOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Tests the options parser of the command line tool in process, without opening a port. Parse puts
// the program name in front of the words and hands on the parser's result: options on success,
// nothing on refusal, with the reason in the error string. The tests cover refused words, accepted
// line settings, and the words that ask for an answer instead of a run.
std::optional<cli::CliOptions> Parse(std::vector<const char*> words, std::string& error) {
    words.insert(words.begin(), "ombrixa-cli");
    return cli::ParseOptions(int(words.size()), words.data(), error);
}

TEST(CliOptions, WrongWordsAreRefusedWithAReasonThatNamesThem) {
    struct Case {
        std::vector<const char*> words;
        std::string reason;
    };
    // Several rows sit next to a limit: 49 is refused where 50 is accepted below, and -2 where -1
    // is. An unknown option is named without its attached value, so --bogus=1 is reported as
    // '--bogus'.
    const Case cases[] = {
        {{"--port", "P", "--bogus"}, "unknown option '--bogus'"},
        {{"--port", "P", "--bogus=1"}, "unknown option '--bogus'"},
        {{"--port", "P", "stray"}, "unknown option 'stray'"},
        {{"stray", "--port", "P"}, "unknown option 'stray'"},
        {{"--port", "P", "-x"}, "unknown option '-x'"},
        {{"--port"}, "missing value for --port"},
        {{"--port", "P", "--ascii-send=yes"}, "option '--ascii-send' takes no value"},
        {{"--port", "P", "--port", "Q"}, "--port given twice"},
        {{"--port", ""}, "bad value for --port: "},
        {{"--port", "P", "--baud", "49"}, "bad value for --baud: 49"},
        {{"--port", "P", "--baud", "0"}, "bad value for --baud: 0"},
        {{"--port", "P", "--baud", "fast"}, "bad value for --baud: fast"},
        {{"--port", "P", "--parity", "weird"}, "bad value for --parity: weird"},
        {{"--port", "P", "--data-bits", "9"}, "bad value for --data-bits: 9"},
        {{"--port", "P", "--stop-bits=3"}, "bad value for --stop-bits: 3"},
        {{"--port", "P", "--read-interval", "-2"}, "bad value for --read-interval: -2"},
        {{}, "--port is required"},
        {{"--baud", "9600"}, "--port is required"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so a reason left by the row before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(Parse(c.words, error)) << c.reason;
        EXPECT_EQ(error, c.reason);
    }
}

TEST(CliOptions, RatesFromFiftyUpAndTheLineSettings) {
    std::string error;
    // Values come both attached with '=' and as a word of their own, and the -1 at the end must be
    // taken as a value although it starts with a dash.
    auto options = Parse({"--port=/dev/pts/3", "--baud", "50", "--parity", "even", "--data-bits",
                          "7", "--stop-bits", "2", "--ascii-receive", "--read-interval", "-1"},
                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->action, cli::Action::Monitor);
    EXPECT_EQ(options->line.Description(), "[/dev/pts/3,50,Even,7,2]");
    EXPECT_TRUE(options->asciiReceive);
    EXPECT_FALSE(options->asciiSend);
    EXPECT_FALSE(options->reconnect);
    // The -1 arrives as an unsigned 32-bit number with all bits set, 4294967295.
    EXPECT_EQ(options->line.Timeouts.ReadIntervalTimeout, 0xFFFFFFFFu);

    options = Parse({"--port", "P", "--baud", "115200", "--reconnect"}, error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->line.BaudRate, port::BaudRateChoice::br115200);
    EXPECT_TRUE(options->reconnect);
}

TEST(CliOptions, HelpAndVersionAnswerWhereTheyStand) {
    struct Case {
        std::vector<const char*> words;
        cli::Action action;
    };
    // The first word that asks for an answer wins: --version before --help gives Version, and
    // --bogus after --help is not reached.
    const Case cases[] = {
        {{"--help"}, cli::Action::Help},
        {{"-h"}, cli::Action::Help},
        {{"--version"}, cli::Action::Version},
        {{"--port", "P", "--help", "--bogus"}, cli::Action::Help},
        {{"--version", "--help"}, cli::Action::Version},
        {{"--list"}, cli::Action::List}, // needs no port
    };
    for (const Case& c : cases) {
        std::string error;
        const auto options = Parse(c.words, error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->action, c.action);
    }
    std::string error;
    // The reverse order fails, because the unknown word is read before --help and ends the
    // parsing.
    EXPECT_FALSE(Parse({"--bogus", "--help"}, error));
    EXPECT_EQ(error, "unknown option '--bogus'");
}

} // namespace
