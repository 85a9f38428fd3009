#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

TCommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Serial port monitor and terminal.");
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(
        "port", "Also offer the serial device at PATH, for example a pseudo-terminal. Repeatable.",
        "PATH");
    parser.addOption(port);

    TCommandLine result;
    if (!parser.parse(arguments)) {
        result.Error = parser.errorText();
        return result;
    }
    if (parser.isSet(help)) {
        result.HelpText = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.VersionText =
            QCoreApplication::applicationName() + ' ' + QCoreApplication::applicationVersion();
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.Error = "Unexpected argument: " + parser.positionalArguments().first();
        return result;
    }
    result.Ports = parser.values(port);
    return result;
}
