// oxt-terminal-sim: the simulated GSM desk terminal on a pseudo-terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "OxtVersion.h"
#include "SimOptions.h"
#include "SimServer.h"
#include "TerminalState.h"

int main(int argc, char** argv) {
    using namespace oxt::sim;
    // Skips argv[0], the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseSimOptions(args);
    if (parsed.help) {
        std::fputs(SimHelpText().c_str(), stdout);
        return 0;
    }
    if (parsed.version) {
        std::printf("oxt-terminal-sim %s\n", OXT_VERSION);
        return 0;
    }
    // Exit codes: 0 for help or version, 2 for unusable options, 1 when the state cannot be loaded
    // or saved, and otherwise whatever the server's Run returns.
    if (!parsed.options) {
        std::fprintf(stderr, "oxt-terminal-sim: %s\nTry 'oxt-terminal-sim --help' for the options.\n",
                     parsed.error.c_str());
        return 2;
    }
    SimOptions options = std::move(*parsed.options);

    // Layers apply in order: factory defaults first, then the state file, then the command-line
    // options, with the later layer winning. A PIN given in the options therefore replaces the one
    // read from the file.
    TerminalState state = TerminalState::Defaults();
    std::string error;
    // Load succeeds on a missing file, so the first run starts from the defaults and then creates
    // the file.
    if (!options.statePath.empty() && !state.Load(options.statePath, &error)) {
        std::fprintf(stderr, "oxt-terminal-sim: cannot load the state: %s\n", error.c_str());
        return 1;
    }
    if (options.password) {
        state.softwarePassword = *options.password;
    }
    if (options.pin) {
        state.pin = *options.pin;
    }
    if (options.firmware) {
        state.firmwareVersion = *options.firmware;
    }
    // Option parameters replace ids that already exist and add new ones.
    for (const auto& [id, value] : options.params) {
        state.params[id] = value;
    }
    // The file holds the state the terminal starts with, so that a test can tell what changed.
    if (!options.statePath.empty() && !state.Save(options.statePath, &error)) {
        std::fprintf(stderr, "oxt-terminal-sim: cannot save the state: %s\n", error.c_str());
        return 1;
    }

    // Both the options and the state are moved into the server and must not be used after this
    // point.
    SimServer server(std::move(options), std::move(state));
    return server.Run();
}
