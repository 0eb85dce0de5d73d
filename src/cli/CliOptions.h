#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/LocalText.h"
#include "platform/Timing.h"

namespace oxt {

// Exit codes of oxtctl (also listed in its help).
inline constexpr int kExitOk = 0;
inline constexpr int kExitTerminal = 1;  // the terminal refused, did not answer, or (verify) differs
inline constexpr int kExitUsage = 2;     // bad usage or a bad file
inline constexpr int kExitPort = 3;      // the serial port cannot be used
inline constexpr int kExitFile = 4;      // a file could not be written (parameter file, --out, output)
// Stopped by SIGINT, SIGTERM or SIGHUP: the status a shell gives a command ended by Ctrl-C (128 + 2), so
// a script's existing handling of an interrupted command applies, and far from 1 to 4, so an interrupt
// is never taken for a fault of the terminal, the port or a file. One status for the three signals: the
// run ends the same way whichever one came.
inline constexpr int kExitInterrupted = 130;

enum class CliCommand { Help, Version, Ports, Login, Receive, Transmit, Verify, Diff, Passwd };

// A secret given on the command line, in a file ("-": standard input), or asked for on the terminal.
struct SecretSource {
    std::optional<std::string> value;
    std::string file;
};

// What the command line asked for.
struct CliOptions {
    CliCommand command = CliCommand::Help;
    std::vector<std::string> ports;
    std::string baud = "19200";
    SecretSource password;
    SecretSource newPassword;  // passwd
    int language = kEnglish;
    bool forwards = false;
    bool json = false;
    std::string inPath;      // transmit, verify, diff
    std::string outPath;     // receive; "{port}" stands for each port's file prefix
    bool verify = false;     // transmit: read each terminal back and compare, as verify does
    std::string backupDir;   // transmit: save each terminal's setting here before writing
    std::string unitsPath;   // transmit: per-unit values (CSV) over the --in file
    std::string reportPath;  // one row per port, CSV or (".json") JSON
    Timing timing;           // shortened only by tests, through the undocumented --test-timing
    // --command-gap: the pause after each final answer line; none: the stored setting.
    std::optional<int> commandGapMs;
};

struct CliParse {
    std::optional<CliOptions> options;  // none: error says why
    std::string error;
};

// Parses the arguments after the program name.
CliParse ParseCliArguments(const std::vector<std::string>& args);

// The receive output path of a port: outPath with "{port}" replaced by the port's file prefix.
std::string OutputPathFor(const std::string& outPath, const std::string& portName);

// The text of `oxtctl --help`.
std::string CliHelpText();

}  // namespace oxt
