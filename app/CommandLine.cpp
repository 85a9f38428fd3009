/*
 * Turns the program's words into a CommandLine and writes the help and version texts. One table of
 * Qt options serves two purposes: it extends the rules the scanner accepts, and it supplies the
 * second half of the full help. Parsing pulls options from the scanner one at a time, acts on the
 * program's own and passes over Qt's, which QApplication reads from argv itself.
 */
#include "app/CommandLine.h"

#include "base/OptionScanner.h"
#include "mainwindow/MainWindow.h"
#include "packaging/Version.h"

#include <string>
#include <vector>

namespace {

// Whether value is null decides two things: if the scanner takes a value for the option, and if
// the help shows a placeholder after its name.
struct QtOption {
    const char* name;
    const char* value; // the value's placeholder; nullptr for an option without one
    const char* meaning;
};

// The options QGuiApplication and QApplication take for themselves; Qt takes each with one
// dash or two.
constexpr QtOption QtOptions[] = {
    {"platform", "NAME", "the windowing platform: xcb, wayland, offscreen ..."},
    {"platformpluginpath", "PATH", "where to look for platform plugins"},
    {"platformtheme", "NAME", "the platform theme"},
    {"plugin", "NAME", "load an additional input plugin"},
    {"qmljsdebugger", "PORT", "enable the QML debugger"},
    {"qwindowgeometry", "GEOMETRY", "the main window's geometry, such as 800x600+10+10"},
    {"qwindowicon", "FILE", "the main window's icon"},
    {"qwindowtitle", "TITLE", "the main window's title"},
    {"session", "NAME", "restore the session NAME"},
    {"display", "DISPLAY", "the X11 display"},
    {"geometry", "GEOMETRY", "the X11 main window's geometry"},
    {"style", "NAME", "the widget style: fusion, windows ..."},
    {"stylesheet", "FILE", "a style sheet for the widgets"},
    {"reverse", nullptr, "lay the window out right to left"},
    {"widgetcount", nullptr, "report the number of widgets at the end"},
};

// Builds the rule list on the first call and returns the same list afterwards. It is static
// because the scanner keeps only a span of it.
const std::vector<base::OptionRule>& Rules() {
    // The rules hold string views into these strings, so the list must be complete before the
    // first view is taken and must live as long as the rules. Growing it later could move the
    // strings and leave the views dangling.
    static const std::vector<std::string> qtSpellings = [] {
        std::vector<std::string> spellings;
        for (const QtOption& option : QtOptions) {
            spellings.push_back(std::string("-") + option.name);
            spellings.push_back(std::string("--") + option.name);
        }
        return spellings;
    }();
    static const std::vector<base::OptionRule> rules = [] {
        std::vector<base::OptionRule> list = {
            {"--port", "port", true},   {"--help", "help"},       {"-h", "help"},
            {"--help-all", "help-all"}, {"--version", "version"}, {"-v", "version"},
        };
        // Each Qt option has two neighbouring spellings, hence i / 2: entries 0 and 1 belong to
        // platform, which takes a value, and 26 and 27 to reverse, which does not. The two loops
        // must keep the same order. A wrong takesValue would make the scanner refuse the option's
        // value as an unknown word, or swallow the word after it.
        for (size_t i = 0; i < qtSpellings.size(); ++i) {
            list.push_back({qtSpellings[i], "qt", QtOptions[i / 2].value != nullptr});
        }
        return list;
    }();
    return rules;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    using Action = CommandLine::Action;
    CommandLine result;
    base::OptionScanner scanner(argc, argv, Rules());
    while (const auto option = scanner.Next()) {
        const std::string_view name = option->name;
        // Returning here leaves later words unread: "--help --bad" shows the help, while "--bad
        // --help" is an error.
        if (name == "help" || name == "help-all" || name == "version") {
            result.action = name == "help"       ? Action::Help
                            : name == "help-all" ? Action::HelpAll
                                                 : Action::Version;
            return result;
        }
        if (name == "port") {
            // Both "--port=" and an empty word after --port arrive here, since the scanner accepts
            // an empty value.
            if (option->value.empty()) {
                result.Error = "bad value for --port: ";
                return result;
            }
            result.Ports.append(QString::fromLocal8Bit(option->value));
        }
    }
    // Next() returns nothing both at the end and at a wrong word, so only the scanner's error text
    // tells the two apart.
    result.Error = QString::fromStdString(scanner.Error());
    if (!result.Error.isEmpty()) {
        result.Ports.clear();
    }
    return result;
}

QString HelpText(bool withQtOptions) {
    QString text = "Usage: ombrixa [--port PATH]...\n"
                   "Serial port monitor and terminal (Kestrova Ombrixa).\n"
                   "\n"
                   "Options:\n"
                   "  --port PATH     also offer the serial device at PATH in the port list,\n"
                   "                  for example a pseudo-terminal, or a network port\n"
                   "                  tcp://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (a port\n"
                   "                  server speaking RFC 2217); may be given more than once\n"
                   "  -h, --help      show this help and exit\n"
                   "  --help-all      show this help and the options every Qt program takes,\n"
                   "                  and exit\n"
                   "  -v, --version   show the program's name and version and exit\n";
    if (withQtOptions) {
        text += "\nOptions every Qt program takes:\n";
        for (const QtOption& option : QtOptions) {
            const QString word = QString("-%1%2").arg(
                option.name, option.value ? QString(" ") + option.value : QString());
            // The negative width pads on the right to 30 characters: "-reverse" gets 22 spaces, so
            // the meanings line up.
            text += QString("  %1 %2\n").arg(word, -30).arg(option.meaning);
        }
    }
    return text;
}

QString VersionText() {
    return QString("%1 %2\n").arg(MainWindow::AppCaption, ombrixa::Version);
}
