#pragma once
// The program's command line: --port PATH, given any number of times, adds a serial device the
// system does not list (a pseudo-terminal, a virtual port) to the port list.

#include <QString>
#include <QStringList>

struct TCommandLine {
    QStringList Ports;   // in the order given
    QString Error;       // not empty: the command line is wrong, and this says why
    QString HelpText;    // not empty: --help was given, print this and stop
    QString VersionText; // not empty: --version was given, print this and stop
};

// arguments[0] is the program's own name, as in QCoreApplication::arguments().
TCommandLine ParseCommandLine(const QStringList& arguments);
