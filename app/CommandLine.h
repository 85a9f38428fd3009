#pragma once
// The program's command line, read before the QApplication exists, so --help, --version and a
// wrong word are answered without a display. --port PATH, given any number of times, adds a
// serial device the system does not list (a pseudo-terminal, a virtual port) to the port list.
// The options every Qt program takes (-platform, -style ...) are let through to QApplication.
//
// What the words ask for is an Action; another answer that ends the program (a listing, say)
// is one more Action, one more entry in the option table of CommandLine.cpp and one more case
// in main.

#include <QString>
#include <QStringList>

struct CommandLine {
    enum class Action { Run, Help, HelpAll, Version };
    Action action = Action::Run;
    QStringList Ports; // in the order given
    QString Error;     // not empty: the command line is wrong, and this says why
};

// argv[0] is the program; --help, --help-all and --version end the reading where they stand,
// as GNU programs do.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The --help text (with the Qt options for --help-all) and the --version line, each ending
// with a line end.
QString HelpText(bool withQtOptions);
QString VersionText();
