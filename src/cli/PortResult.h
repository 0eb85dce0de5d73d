#pragma once

#include <string>
#include <vector>

#include <optional>
#include <span>

#include "app/ParameterDiff.h"
#include "link/OperationReport.h"
#include "platform/LocalText.h"

namespace oxt {

// How an operation ended on one port.
enum class PortOutcome {
    Ok,
    Refused,          // the terminal answered with an error
    NoAnswer,         // the terminal stayed silent (login timer, response watchdog)
    BadInput,         // a bad file or entry, refused before the port was opened
    PortUnavailable,  // the serial port could not be opened, or went away
    Differs,          // verify: the terminal does not hold the file's settings
    FileError,        // a file could not be written or read back while the terminal was worked on
    Interrupted,      // stopped by a signal, the terminal left out of write mode and the port released
};

// The one mapping from how an operation ended to what oxtctl reports: the main window's outcome (none
// for oxtctl's own comparison), the port's outcome, its stable English name for machine-readable
// output, the exit status, and what it means (the README's table of exit statuses says the same).
struct OutcomeRow {
    std::optional<Outcome> report;
    PortOutcome outcome;
    const char* id;
    int exitCode;
    LocalText text;       // in the report's line per port
    const char* meaning;  // in --help and the README
};
std::span<const OutcomeRow> OutcomeTable();

PortOutcome PortOutcomeOf(Outcome report);
int ExitCodeOf(PortOutcome outcome);
const char* OutcomeId(PortOutcome outcome);
std::string_view OutcomeText(PortOutcome outcome, int language);
// The exit statuses for --help, one line per status, from the table.
std::string ExitStatusHelp();

// transmit --verify: whether the terminal read back held what was sent.
enum class VerifyResult { NotRun, Passed, Failed };
const char* VerifyId(VerifyResult verify);  // "", "passed", "failed"

// The facts of one port's run, for the report.
struct PortResult {
    std::string port;
    PortOutcome outcome = PortOutcome::Ok;
    std::string firmware;               // empty when it was not read
    std::string failure;                // the first error the operator was shown
    std::string failurePage;            // the caption of the page it concerns, when one does
    std::vector<std::string> messages;  // every message box, in order
    std::vector<std::string> warnings;
    std::string outputPath;  // receive: the file written
    bool compared = false;   // verify, diff: the comparison ran
    std::vector<ParameterDifference> differences;
    VerifyResult verify = VerifyResult::NotRun;
    std::string backupPath;  // transmit --backup: the backup written
    std::string signal;      // the signal level, when the terminal was asked for it
    std::string startTime;   // ISO 8601, UTC
    double durationSeconds = 0;
};

}  // namespace oxt
