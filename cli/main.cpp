// ombrixa-cli: the serial engine without windows. Traffic lines go to standard output, input
// lines are sent (cli/Monitor.h); --list prints the ports, --help and --version answer; each
// then exits.

#include "cli/CliOptions.h"
#include "cli/Monitor.h"
#include "cli/PortListing.h"

#include <cstdio>

namespace {

// Prints the ports the window's port list offers (without the paths given to the window).
int ListPorts() {
    const port::SystemPortList system = port::ListSystemPorts();
    std::fputs(cli::PortListText(port::OfferedPorts(system.ports, {})).c_str(), stdout);
    if (!system.readable) {
        std::fprintf(stderr, "The list of serial ports cannot be read from %s.\n",
                     system.where.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options = cli::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "ombrixa-cli: %s\nTry 'ombrixa-cli --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    switch (options->action) {
    case cli::Action::Help:
        std::fputs(cli::UsageText, stdout);
        return 0;
    case cli::Action::Version:
        std::fputs(cli::VersionText().c_str(), stdout);
        return 0;
    case cli::Action::List:
        return ListPorts();
    case cli::Action::Monitor:
        break;
    }
    return cli::RunMonitor(*options);
}
