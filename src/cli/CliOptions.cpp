/*
 * Turns the words after the program name into CliOptions or an error text, and also builds the
 * receive path for each port and the help text. ParseCliArguments reads the words once, in order.
 * An option that begins with -- may carry its value after '='; otherwise its value is the next
 * word. A flag refuses a value. The first bare word picks the command from kCommands. The first
 * word that fails ends the parse with its message. Help and version are settled before Validate
 * runs, so a lone --help never needs a port. Validate checks only how the options combine.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <string_view>

#include "app/AppSettings.h"
#include "app/LoginRules.h"
#include "cli/PortResult.h"
#include "platform/PortNames.h"

namespace oxt {
namespace {

// The marker that --out may contain. OutputPathFor replaces each copy of it with the port's file
// prefix, and Validate demands it when more than one port is given.
constexpr std::string_view kPortPlaceholder = "{port}";

struct CommandName {
    std::string_view name;
    CliCommand command;
};
// The command names a user may type, matched exactly and case-sensitively. Help and Version are
// absent: they are reached only through -h, --help and --version. The count in the array type has
// to match the number of entries.
constexpr std::array<CommandName, 7> kCommands = {{
    {"ports", CliCommand::Ports},
    {"login", CliCommand::Login},
    {"receive", CliCommand::Receive},
    {"transmit", CliCommand::Transmit},
    {"verify", CliCommand::Verify},
    {"diff", CliCommand::Diff},
    {"passwd", CliCommand::Passwd},
}};

// The timings a test may shorten, by the names of their fields.
struct TimingName {
    std::string_view name;
    // A pointer to a member of Timing, so ApplyTiming can write whichever field the name selects
    // without a switch.
    Timing::ms Timing::*field;
};
// Only these names are accepted by --test-timing. A field not listed here cannot be changed from
// the command line.
constexpr std::array<TimingName, 10> kTimings = {{
    {"responseWatchdog", &Timing::responseWatchdog},
    {"linkTimer", &Timing::linkTimer},
    {"loginTimer", &Timing::loginTimer},
    {"commandGap", &Timing::commandGap},
    {"beforeStoreNoAt", &Timing::beforeStoreNoAt},
    {"beforeStoreAfterAt", &Timing::beforeStoreAfterAt},
    {"afterPinLock", &Timing::afterPinLock},
    {"closeSettle", &Timing::closeSettle},
    {"workerShutdown", &Timing::workerShutdown},
    {"returnKeyDelay", &Timing::returnKeyDelay},
}};

// Accepts only a whole decimal int. For example, "250" gives 250, but "250ms" fails because
// from_chars stops before the end. The empty string fails, and "+5" fails because from_chars takes
// no plus sign. "-3" parses, so callers must reject negatives themselves. A value beyond int's
// range gives an error code and fails.
bool ParseNumber(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Splits at the first '='. For example, "linkTimer=250" sets timing.linkTimer to 250 ms. A missing
// '=', a negative or non-numeric value, or an unknown or empty name returns false, and the Timing
// is then left unchanged.
bool ApplyTiming(std::string_view setting, Timing& timing) {
    const size_t equals = setting.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    int ms = 0;
    if (!ParseNumber(setting.substr(equals + 1), ms) || ms < 0) {
        return false;
    }
    const std::string_view name = setting.substr(0, equals);
    for (const TimingName& t : kTimings) {
        if (t.name == name) {
            timing.*t.field = Timing::ms(ms);
            return true;
        }
    }
    return false;
}

// value() accepts "--backup=" with an empty inline value, and this check turns that into an error.
bool NotEmpty(const std::string& option, const std::string& value, std::string& error) {
    if (value.empty()) {
        error = option + " needs a value";
        return false;
    }
    return true;
}

// Every command except Help, Version and Ports talks to a terminal, so only those three need no
// port.
bool NeedsPort(CliCommand command) {
    return command != CliCommand::Help && command != CliCommand::Version && command != CliCommand::Ports;
}

bool NeedsInput(CliCommand command) {
    return command == CliCommand::Transmit || command == CliCommand::Verify || command == CliCommand::Diff;
}

// Returns the message of the first rule broken, in the order the rules are checked, or an empty
// string when every rule holds. The order decides which message a user sees when several rules
// fail.
std::string Validate(const CliOptions& o) {
    // A --password given with an empty text still counts as given, because the optional then holds
    // a value.
    if (o.password.value && !o.password.file.empty()) {
        return "--password and --password-file exclude each other";
    }
    if (o.newPassword.value && !o.newPassword.file.empty()) {
        return "--new-password and --new-password-file exclude each other";
    }
    if (o.command != CliCommand::Transmit) {
        if (o.verify || !o.backupDir.empty() || !o.unitsPath.empty()) {
            return "--verify, --backup and --units go with transmit only";
        }
    }
    // --report rows describe ports, so a command without ports has nothing to report.
    if (!o.reportPath.empty() && !NeedsPort(o.command)) {
        return "--report goes with a command that works on terminals";
    }
    // With --units the ports come from its rows.
    if (NeedsPort(o.command) && o.ports.empty() && o.unitsPath.empty()) {
        return "no --port given";
    }
    // Each port name is checked for emptiness before it is compared with the earlier names. Names
    // are compared after DevicePath, so two spellings that it maps to the same path count as one
    // port given twice.
    for (size_t i = 0; i < o.ports.size(); ++i) {
        if (o.ports[i].empty()) {
            return "--port needs a port name";
        }
        for (size_t j = 0; j < i; ++j) {
            if (DevicePath(o.ports[i]) == DevicePath(o.ports[j])) {
                return "port " + o.ports[i] + " is given twice";
            }
        }
    }
    if (o.command == CliCommand::Receive) {
        if (o.outPath.empty()) {
            return "receive needs --out FILE";
        }
        // With a single port, {port} is optional, because one file cannot clash with another.
        if (o.ports.size() > 1 && o.outPath.find(kPortPlaceholder) == std::string::npos) {
            return "with several ports, --out must contain {port}, which becomes each port's name";
        }
    }
    if (NeedsInput(o.command) && o.inPath.empty()) {
        return "this command needs --in FILE";
    }
    return {};
}

}  // namespace

// Options may come before or after the command word and may repeat. A repeated single-valued
// option keeps its last value, while --port and --test-timing add up.
CliParse ParseCliArguments(const std::vector<std::string>& args) {
    CliOptions o;
    bool haveCommand = false;
    bool help = false;
    bool version = false;

    for (size_t i = 0; i < args.size(); ++i) {
        // A copy, because a long option is cut back to its name when it carries "=value".
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // Only words beginning with "--" are split at '='. "-h=x" keeps its '=' and ends as an
        // unknown option.
        if (arg.starts_with("--")) {
            const size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                inlineValue = arg.substr(equals + 1);
                arg.resize(equals);
            }
        }
        std::string error;
        // Takes the inline value if one was given. Otherwise it consumes the next word by
        // advancing i, so the loop skips that word. The next word is taken even if it looks like
        // an option: "--out --json" sets outPath to "--json".
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // A flag given as "--json=1" is refused rather than read as true.
        auto flag = [&](bool& out) {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            out = true;
            return true;
        };

        std::string text;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            ok = flag(help);
        } else if (arg == "--version") {
            ok = flag(version);
        } else if (arg == "--port") {
            ok = value(text);
            if (ok) {
                o.ports.push_back(text);
            }
        } else if (arg == "--baud") {
            // The rate is kept as the text typed, and it must equal one of login::BaudRates. The
            // error lists the allowed rates joined by ", ".
            ok = value(o.baud);
            const auto& rates = login::BaudRates();
            if (ok && std::find(rates.begin(), rates.end(), o.baud) == rates.end()) {
                std::string list;
                for (const std::string& rate : rates) {
                    list += (list.empty() ? "" : ", ") + rate;
                }
                error = "--baud must be one of " + list;
                ok = false;
            }
        } else if (arg == "--password") {
            ok = value(text);
            if (ok) {
                o.password.value = text;
            }
        } else if (arg == "--password-file") {
            ok = value(o.password.file);
        } else if (arg == "--new-password") {
            ok = value(text);
            if (ok) {
                o.newPassword.value = text;
            }
        } else if (arg == "--new-password-file") {
            ok = value(o.newPassword.file);
        } else if (arg == "--language") {
            ok = value(text);
            // The text must parse whole and lie between 1 and 3. For example, "2" selects the
            // second language and "4" or "two" is refused.
            if (ok && (!ParseNumber(text, o.language) || o.language < 1 || o.language > 3)) {
                error = "--language must be 1 (English), 2 (Portuguese) or 3 (Spanish)";
                ok = false;
            }
        } else if (arg == "--forwards") {
            ok = flag(o.forwards);
        } else if (arg == "--json") {
            ok = flag(o.json);
        } else if (arg == "--in") {
            ok = value(o.inPath);
        } else if (arg == "--out") {
            ok = value(o.outPath);
        } else if (arg == "--verify") {
            ok = flag(o.verify);
        } else if (arg == "--backup") {
            ok = value(o.backupDir) && NotEmpty(arg, o.backupDir, error);
        } else if (arg == "--units") {
            ok = value(o.unitsPath) && NotEmpty(arg, o.unitsPath, error);
        } else if (arg == "--report") {
            ok = value(o.reportPath) && NotEmpty(arg, o.reportPath, error);
        } else if (arg == "--command-gap") {
            ok = value(text);
            if (ok) {
                // ParseCommandGap returns an empty optional for text it refuses, and that empty
                // result is turned into the range message here.
                o.commandGapMs = AppSettings::ParseCommandGap(text);
                if (!o.commandGapMs) {
                    error = "--command-gap takes milliseconds from 0 to " +
                            std::to_string(AppSettings::kMaxCommandGapMs);
                    ok = false;
                }
            }
        } else if (arg == "--test-timing") {
            ok = value(text);
            if (ok && !ApplyTiming(text, o.timing)) {
                error = "--test-timing takes NAME=MILLISECONDS";
                ok = false;
            }
            // A commandGap timing is also copied into commandGapMs. Whichever of --command-gap and
            // this option comes later sets the gap used.
            if (ok && text.starts_with("commandGap=")) {
                o.commandGapMs = static_cast<int>(o.timing.commandGap.count());
            }
        } else if (arg.starts_with("-")) {
            error = "unknown option " + arg;
            ok = false;
        } else if (!haveCommand) {
            const auto* found = std::find_if(kCommands.begin(), kCommands.end(),
                                             [&](const CommandName& c) { return c.name == arg; });
            if (found == kCommands.end()) {
                error = "unknown command " + arg;
                ok = false;
            } else {
                o.command = found->command;
                haveCommand = true;
            }
        } else {
            error = "unexpected argument " + arg;
            ok = false;
        }
        // The parse stops at the first error. Later words are never looked at, and no partial
        // options are returned.
        if (!ok) {
            return {std::nullopt, error};
        }
    }

    // When both are given, --help wins over --version. Neither path runs Validate.
    if (version && !help) {
        o.command = CliCommand::Version;
        return {o, {}};
    }
    // --help alone, or --help with a command, yields Help. No command and no --help is an error,
    // so an empty command line fails.
    if (help || !haveCommand) {
        if (!help && !haveCommand) {
            return {std::nullopt, "no command given"};
        }
        o.command = CliCommand::Help;
        return {o, {}};
    }
    // Validate runs only once a real command has been chosen.
    if (std::string error = Validate(o); !error.empty()) {
        return {std::nullopt, error};
    }
    return {o, {}};
}

// Replaces every "{port}" with FilePrefix(portName). For example, "terminal-{port}.txt" with a
// prefix P becomes "terminal-P.txt". The next search starts after the inserted prefix, so a
// "{port}" inside the prefix itself is never replaced again.
std::string OutputPathFor(const std::string& outPath, const std::string& portName) {
    std::string path = outPath;
    const std::string prefix = FilePrefix(portName);
    for (size_t at = path.find(kPortPlaceholder); at != std::string::npos;
         at = path.find(kPortPlaceholder, at + prefix.size())) {
        path.replace(at, kPortPlaceholder.size(), prefix);
    }
    return path;
}

// The options described here are the ones ParseCliArguments accepts, except --test-timing, which
// is left out. The exit-status lines come from ExitStatusHelp and are spliced between the two raw
// literals.
std::string CliHelpText() {
    return R"(Usage: oxtctl COMMAND [OPTIONS]

Configures OXT terminals from the command line, with the same checks and the same
terminal commands as OXT Manager.

Commands:
  ports                  list the serial ports and whether you may open each (and why not)
  login                  prove the software password to the terminal
  receive --out FILE     read the terminal and save its settings to FILE, as Save would
  transmit --in FILE     check FILE's settings on every page, then write them to the terminal
  verify --in FILE       read the terminal and check that it holds FILE's settings
  diff --in FILE         read the terminal and list what differs from FILE, by page and item
  passwd                 change the software password

Options:
  --port PORT            the serial port: a name under /dev (ttyUSB0), a path (/dev/pts/3), or a
                         port on a serial server: rfc2217://HOST:PORT (the baud rate is set on
                         the server's port) or tcp://HOST:PORT (raw; the server sets the port);
                         give it several times to run the command on several terminals at once
  --baud RATE            2400, 4800, 9600, 19200 (default), 38400, 57600 or 115200
  --password PW          the software password (seen by other users in the process list:
                         prefer --password-file or the prompt)
  --password-file FILE   read the software password from the first line of FILE (- for stdin),
                         at most 4096 bytes
  --new-password PW      passwd: the new software password
  --new-password-file F  passwd: read the new password from the first line of F
  --language N           1 English (default), 2 Portuguese, 3 Spanish: the language of messages
  --forwards             the call waiting and forwards page takes part (read on receive,
                         written on transmit), as if its box were ticked
  --in FILE              the settings file to transmit, verify or compare with
  --out FILE             receive: where to save; with several ports FILE must contain {port},
                         which becomes each port's name (e.g. --out 'terminal-{port}.txt')
  --verify               transmit: afterwards read each terminal back and compare it with what
                         was sent, as verify does; a difference fails that port (exit 1)
  --backup DIR           transmit: before writing, save each terminal's setting in DIR as
                         PORT_FIRMWARE_YYYYMMDD-HHMMSS.txt (UTC); a port whose backup fails is not
                         written; DIR keeps the newest 100 backups
  --units FILE           transmit: per-unit values over the --in file, a CSV file with a header
                         row: a "port" column, then one column per item named SECTION:KEY as in
                         the setting file (PARA:3005, ATCMD:AT+CCWA); an empty cell keeps the
                         file's value; the ports come from the rows (--port, if given, must name
                         the same ports); every unit is checked before any port opens
  --report FILE          one row per port (port, firmware, signal level, start, duration,
                         outcome, first failed item, verify result, backup file): CSV, or JSON
                         when FILE ends in .json; written even when ports fail; each terminal is
                         also asked for its signal level
  --command-gap MS       the pause after each answer before the next command, 0 to 1000 ms
                         (default: the stored setting, 20 ms unless changed): more for a slow
                         terminal, 0 for wire speed
  --json                 print the result as one JSON object on standard output
  -h, --help             show this text
  --version              show the version

Without --password or --password-file the password is asked on the terminal without echo
(and for passwd the new one twice). Every command first proves the password to the terminal
as the login of OXT Manager does. Progress and messages go to standard error, results to
standard output. With several ports the result has one line per port: its outcome, the
firmware version and the first item that failed.

SIGINT (Ctrl-C), SIGTERM or SIGHUP stop every port safely: a transmit sends no further item and
still takes the terminal out of write mode and stores, a receive writes no file, and the ports
are released. A second such signal ends at once, the ports still released.

Exit status:
)" + ExitStatusHelp() +
           R"(  With several ports, the highest status of any port.
)";
}

}  // namespace oxt
