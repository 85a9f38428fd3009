// The program's command line: the words it takes, the reasons it gives for the others, and the
// answers to --help and --version, which need no display.
#include "app/CommandLine.h"
#include "packaging/Version.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Tests the command line at two levels. The first tests call the parser and the text functions
// directly and compare ports, error and action. The last one spawns the real binary through
// RunWithoutADisplay, which strips the display settings from the environment and gathers exit
// status and both output streams through pipes. This declaration gives access to the environment
// that is copied for that child.
extern char** environ;

namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<const char*> words) {
    // The parser gets a normal argv, program name first, so the count passed on includes that
    // name.
    words.insert(words.begin(), "ombrixa");
    return ParseCommandLine(int(words.size()), words.data());
}

TEST(CommandLine, PortsQtOptionsAndTheReasonsForWrongWords) {
    struct Case {
        std::vector<const char*> words;
        QStringList ports;
        QString error;
    };
    // A wrong word also leaves the port list empty: the row with 'stray' names port P before it,
    // yet expects no ports.
    const Case cases[] = {
        {{}, {}, ""},
        {{"--port", "/dev/pts/3"}, {"/dev/pts/3"}, ""},
        {{"--port", "/dev/pts/3", "--port=/tmp/ttyV1"}, {"/dev/pts/3", "/tmp/ttyV1"}, ""},
        // Qt's own options, for QApplication, with one dash or two, a value apart or attached.
        {{"-platform", "offscreen", "--port", "P", "-style=fusion", "--reverse"}, {"P"}, ""},
        {{"--port"}, {}, "missing value for --port"},
        {{"--port", ""}, {}, "bad value for --port: "},
        {{"--baud", "9600"}, {}, "unknown option '--baud'"},
        {{"--port", "P", "stray"}, {}, "unknown option 'stray'"},
        {{"-x"}, {}, "unknown option '-x'"},
        {{"--version=2"}, {}, "option '--version' takes no value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        const CommandLine line = Parse(c.words);
        EXPECT_EQ(line.Ports, c.ports);
        EXPECT_EQ(line.Error, c.error);
        // The action stays Run even for a faulty line, so a caller must look at Error before
        // acting on it.
        EXPECT_EQ(line.action, Action::Run);
    }
}

TEST(CommandLine, HelpAndVersionAnswerWhereTheyStand) {
    // The last row shows that reading stops at the first word that asks for an answer: --bogus
    // comes after --version and raises no error.
    const std::pair<std::vector<const char*>, Action> cases[] = {
        {{"--help"}, Action::Help},
        {{"-h"}, Action::Help},
        {{"--help-all"}, Action::HelpAll},
        {{"--version"}, Action::Version},
        {{"-v"}, Action::Version},
        {{"--port", "P", "--version", "--bogus"}, Action::Version},
    };
    for (const auto& [words, action] : cases) {
        const CommandLine line = Parse(words);
        EXPECT_EQ(line.action, action);
        EXPECT_TRUE(line.Error.isEmpty());
    }
    EXPECT_TRUE(HelpText(false).startsWith("Usage: ombrixa [--port PATH]...\n"));
    EXPECT_FALSE(HelpText(false).contains("-platform"));
    EXPECT_TRUE(HelpText(true).contains("-platform NAME"));
    EXPECT_EQ(VersionText(), QString("Kestrova Ombrixa %1\n").arg(ombrixa::Version));
}

// A status of -1 means that the pipes or the spawn failed; otherwise it is the exit code, or 128
// plus the number of the signal that ended the program.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program with no display at all and collects what it says.
Outcome RunWithoutADisplay(std::vector<std::string> args) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string entry = *variable;
        // The '=' belongs to the match, so variables that merely begin with one of these names are
        // kept. QT_QPA_PLATFORM goes too, since it could select a platform that needs no display.
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("QT_QPA_PLATFORM=")) {
            environment.push_back(entry);
        }
    }
    int out[2], err[2];
    // O_CLOEXEC keeps the extra pipe ends out of the child; the copies made by dup2 as 1 and 2 do
    // not carry the flag and stay open there.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    args.insert(args.begin(), OMBRIXA_GUI);
    std::vector<char*> argv, envp;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    // envp points into the strings of environment, which is complete by now; adding entries later
    // could move them.
    for (auto& e : environment) {
        envp.push_back(e.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, OMBRIXA_GUI, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    Outcome outcome;
    if (spawned == 0) {
        // Reading to the end works only because this process has closed its own write ends: with
        // one still open, read would never report end of file.
        for (auto [fd, text] : {std::pair{out[0], &outcome.out}, std::pair{err[0], &outcome.err}}) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
                text->append(buffer, size_t(n));
            }
        }
        int status = 0;
        // Waiting comes after the reading, since a child blocked on a full pipe would not end.
        waitpid(pid, &status, 0);
        // For example, an abort (signal 6) gives 134, which cannot be confused with the 0 and 2
        // expected below.
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    ::close(out[0]);
    ::close(err[0]);
    return outcome;
}

TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
    const Outcome help = RunWithoutADisplay({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, HelpText(false).toStdString());
    EXPECT_EQ(help.err, "");

    const Outcome version = RunWithoutADisplay({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("Kestrova Ombrixa ") + ombrixa::Version + "\n");

    // A wrong word gives status 2 and speaks on standard error only, so standard output stays
    // empty for whoever reads it.
    const Outcome wrong = RunWithoutADisplay({"--port", "P", "--bogus"});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, "ombrixa: unknown option '--bogus'\n"
                         "Try 'ombrixa --help' for more information.\n");
}

} // namespace
